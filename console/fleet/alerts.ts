/** The ordered list of fleet alerts behind the notifications bell. */
import { nameList } from '../core/format';
import type { LiveStatus } from '../core/presence';
import { identityWarning } from './identity';
import type { MachineRecord } from './machine';

export type AlertKind =
  | 'tamperLockout'
  | 'tailscaleMismatch'
  | 'installPending'
  | 'fileTransferPending'
  | 'maintenanceMode'
  | 'tailscaleUnverified'
  | 'breakOverstay'
  | 'breakActive'
  | 'liveStatusDown'
  | 'captureFailed'
  | 'vmError'
  | 'vmSilent'
  | 'agentUpdate';

export type AlertSeverity = 'error' | 'warning' | 'info';

export interface FleetAlert {
  kind: AlertKind;
  severity: AlertSeverity;
  title: string;
  body: string;
}

export interface NamedEntry {
  name: string;
}

export interface BreakEntry extends NamedEntry {
  overstay: boolean;
}

export interface InstallEntry extends NamedEntry {
  processName: string;
}

export interface TransferEntry extends NamedEntry {
  fileName: string;
  site: string | null;
}

export interface FleetAlertInputs {
  machines: readonly MachineRecord[];
  liveStatus: LiveStatus;
  breaks: readonly BreakEntry[];
  lockouts: readonly NamedEntry[];
  maintenance: readonly NamedEntry[];
  installs: readonly InstallEntry[];
  transfers: readonly TransferEntry[];
}

function counted(n: number, singular: string, plural: string): string {
  return `${n} ${n === 1 ? singular : plural}`;
}

const names = (entries: readonly NamedEntry[]) => nameList(entries.map((entry) => entry.name));
const vmNames = (machines: readonly MachineRecord[]) =>
  nameList(machines.map((machine) => machine.vm));

export function fleetAlerts(inputs: FleetAlertInputs): FleetAlert[] {
  const { machines, lockouts, installs, transfers, maintenance, breaks } = inputs;
  const impersonated: MachineRecord[] = [];
  const unverified: MachineRecord[] = [];
  const captureFailed: MachineRecord[] = [];
  const inError: MachineRecord[] = [];
  const silent: MachineRecord[] = [];
  const updating: MachineRecord[] = [];
  for (const machine of machines) {
    const warning = identityWarning(machine);
    if (warning === 'impersonation') impersonated.push(machine);
    else if (warning !== null) unverified.push(machine);
    const failedCapture = machine.captureState === 'CaptureFailed';
    if (failedCapture) captureFailed.push(machine);
    if (machine.status === 'error' && !failedCapture) inError.push(machine);
    else if (machine.status === 'offline' || machine.status === 'agentStopped')
      silent.push(machine);
    else if (machine.status === 'updateRequired') updating.push(machine);
  }
  const overstaying = breaks.filter((entry) => entry.overstay);
  const onBreak = breaks.filter((entry) => !entry.overstay);

  const alerts: FleetAlert[] = [];
  const add = (
    n: number,
    kind: AlertKind,
    severity: AlertSeverity,
    title: string,
    body: () => string,
  ) => {
    if (n >= 1) alerts.push({ kind, severity, title, body: body() });
  };

  add(
    lockouts.length,
    'tamperLockout',
    'error',
    `${counted(lockouts.length, 'machine is', 'machines are')} locked for a tamper violation`,
    () => names(lockouts),
  );
  add(
    impersonated.length,
    'tailscaleMismatch',
    'error',
    `${counted(impersonated.length, 'VM was', 'VMs were')} contacted by a different computer`,
    () => `${vmNames(impersonated)} — open the VM to register that computer as a new VM.`,
  );
  add(
    installs.length,
    'installPending',
    'warning',
    `${counted(installs.length, 'install is', 'installs are')} waiting for your approval`,
    () =>
      `${nameList(installs.map((entry) => `${entry.processName} on ${entry.name}`))} — open the computer's Software tab to approve or deny.`,
  );
  add(
    transfers.length,
    'fileTransferPending',
    'warning',
    `${counted(transfers.length, 'zip file is', 'zip files are')} waiting for your approval`,
    () =>
      `${nameList(
        transfers.map(
          (entry) => `${entry.fileName}${entry.site ? ` to ${entry.site}` : ''} from ${entry.name}`,
        ),
      )} — open the computer's Transfers tab to approve or deny.`,
  );
  add(
    maintenance.length,
    'maintenanceMode',
    'warning',
    `${counted(maintenance.length, 'machine has', 'machines have')} protection suspended (maintenance mode)`,
    () => names(maintenance),
  );
  add(
    unverified.length,
    'tailscaleUnverified',
    'warning',
    `${counted(unverified.length, "VM's computer", "VMs' computers")} could not be verified by Tailscale IP`,
    () =>
      `${vmNames(unverified)} — open the VM: its agent reported no Tailscale IP, or it has none registered.`,
  );
  add(
    overstaying.length,
    'breakOverstay',
    'warning',
    `${counted(overstaying.length, 'employee is', 'employees are')} over their break`,
    () => names(overstaying),
  );
  add(
    onBreak.length,
    'breakActive',
    'info',
    `${counted(onBreak.length, 'employee is', 'employees are')} on a break`,
    () => names(onBreak),
  );
  add(
    inputs.liveStatus === 'down' ? 1 : 0,
    'liveStatusDown',
    'error',
    'Live status is not updating',
    () => 'Statuses on this page are as of the last successful update, not now.',
  );
  add(
    captureFailed.length,
    'captureFailed',
    'error',
    `Screen capture failed on ${counted(captureFailed.length, 'machine', 'machines')}`,
    () => {
      const detail = captureFailed.find((machine) => machine.captureDetail)?.captureDetail;
      return detail ? `${vmNames(captureFailed)} — ${detail}` : vmNames(captureFailed);
    },
  );
  add(
    inError.length,
    'vmError',
    'error',
    `${counted(inError.length, 'machine is', 'machines are')} reporting an error`,
    () => vmNames(inError),
  );
  add(
    silent.length,
    'vmSilent',
    'warning',
    `${counted(silent.length, 'machine is', 'machines are')} not reporting`,
    () => vmNames(silent),
  );
  add(
    updating.length,
    'agentUpdate',
    'warning',
    `${counted(updating.length, 'agent needs', 'agents need')} updating`,
    () => vmNames(updating),
  );
  return alerts;
}
