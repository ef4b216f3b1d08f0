/** Turns the shell's raw lists into the named entries the fleet alerts are built from. */
import type { BreakSummary } from '../core/wire';
import type { BreakEntry, InstallEntry, NamedEntry, TransferEntry } from './alerts';
import type { MachineRecord } from './machine';

export interface MachineRef {
  vmId: string;
  employeeName: string;
}

export interface InstallRef extends MachineRef {
  processName: string;
}

export interface TransferRef extends MachineRef {
  fileName: string;
  site: string | null;
}

export type MachineLookup = (id: string) => MachineRecord | undefined;

export function machineLookup(machines: Iterable<MachineRecord>): MachineLookup {
  const byId = new Map<string, MachineRecord>();
  for (const machine of machines) byId.set(machine.id, machine);
  return (id) => byId.get(id);
}

function entryName(ref: MachineRef, lookup: MachineLookup): string {
  const machine = lookup(ref.vmId);
  return machine?.employee || machine?.vm || ref.employeeName || ref.vmId;
}

/** Machines on a break, in list order. */
export function breakEntries(
  machines: Iterable<MachineRecord>,
  summary: ReadonlyMap<string, BreakSummary>,
): BreakEntry[] {
  if (summary.size === 0) return [];
  const entries: BreakEntry[] = [];
  for (const machine of machines) {
    const record = summary.get(machine.id);
    if (record?.onBreak) {
      entries.push({
        name: machine.employee || machine.vm,
        overstay: record.activeBreakIsOverstay === true,
      });
    }
  }
  return entries;
}

export function namedEntries(refs: readonly MachineRef[], lookup: MachineLookup): NamedEntry[] {
  return refs.map((ref) => ({ name: entryName(ref, lookup) }));
}

export function installEntries(refs: readonly InstallRef[], lookup: MachineLookup): InstallEntry[] {
  return refs.map((ref) => ({ name: entryName(ref, lookup), processName: ref.processName }));
}

export function transferEntries(
  refs: readonly TransferRef[],
  lookup: MachineLookup,
): TransferEntry[] {
  return refs.map((ref) => ({
    name: entryName(ref, lookup),
    fileName: ref.fileName,
    site: ref.site,
  }));
}
