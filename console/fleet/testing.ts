/** Builders shared by the fleet tests. */
import type { VmItem } from '../core/wire';
import { machineFromItem, type MachineRecord } from './machine';

export function vmItem(overrides: Partial<VmItem> = {}): VmItem {
  return {
    id: 'vm-1',
    employeeName: 'Alice Martin',
    department: 'Finance',
    name: 'FIN-01',
    vmCode: 'VM-0001',
    tailscaleAddress: '100.64.0.1',
    operatingSystem: 'Windows 11',
    agentVersion: '1.1.61',
    status: 'Online',
    ...overrides,
  };
}

export function machine(overrides: Partial<VmItem> = {}): MachineRecord {
  return machineFromItem(vmItem(overrides));
}
