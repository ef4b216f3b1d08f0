/** The machine record every fleet page works on, built from the service's VM item. */
import type { VmDisplay, VmItem, VmTailscaleMismatchEvent } from '../core/wire';
import { statusFromService, type MachineStatus } from './status';

export type MismatchVerdict = 'Mismatch' | 'NotReported' | 'NotRegistered';

export interface TailscaleMismatch {
  addresses: string;
  verdict: MismatchVerdict | null;
  atUtc: string;
  refused: boolean;
  dismissedUtc: string | null;
}

export interface MachineRecord {
  id: string;
  employee: string;
  initials: string;
  dept: string;
  email: string;
  vm: string;
  vmId: string;
  ip: string;
  os: string;
  agent: string;
  status: MachineStatus;
  captureState: string | null;
  captureDetail: string | null;
  cpu: number | null;
  ram: number | null;
  net: null;
  netLabel: string;
  lastSeen: string;
  hb: string;
  displays: VmDisplay[];
  enrollmentState: string | undefined;
  tailscaleVerifiedUtc: string | null;
  reportedTailscaleAddresses: string | null;
  tailscaleMismatch: TailscaleMismatch | null;
}

export function employeeInitials(employeeName: string | null | undefined): string {
  const pieces = (employeeName ?? '').trim().split(' ');
  const initials = ((pieces[0] ?? '').charAt(0) + (pieces[1] ?? '').charAt(0)).toUpperCase();
  return initials === '' ? '?' : initials;
}

// One formatter for the whole list: building one per record costs far more than formatting.
let lastSeenFormat: Intl.DateTimeFormat | null = null;

/** The instant in this computer's local date-and-time form, or "Never". */
export function lastSeenText(lastSeenUtc: string | null | undefined): string {
  if (!lastSeenUtc) return 'Never';
  const instant = Date.parse(lastSeenUtc);
  if (Number.isNaN(instant)) return 'Never';
  lastSeenFormat ??= new Intl.DateTimeFormat(undefined, {
    year: 'numeric',
    month: 'numeric',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
    second: '2-digit',
  });
  return lastSeenFormat.format(instant);
}

const VERDICTS: ReadonlySet<string> = new Set<MismatchVerdict>([
  'Mismatch',
  'NotReported',
  'NotRegistered',
]);

/** The Tailscale mismatch record of a VM item or a `VmTailscaleMismatch` event; none without a time. */
export function mismatchFromItem(source: VmTailscaleMismatchEvent): TailscaleMismatch | null {
  if (!source.mismatchedTailscaleUtc) return null;
  const verdict = source.mismatchedTailscaleVerdict;
  return {
    addresses: source.mismatchedTailscaleAddresses ?? '',
    verdict:
      typeof verdict === 'string' && VERDICTS.has(verdict) ? (verdict as MismatchVerdict) : null,
    atUtc: source.mismatchedTailscaleUtc,
    refused: source.mismatchedTailscaleRefused ?? false,
    dismissedUtc: source.mismatchedTailscaleDismissedUtc ?? null,
  };
}

function addressText(value: string | string[] | null | undefined): string | null {
  if (Array.isArray(value)) return value.join(', ');
  return value ?? null;
}

function numberOrNull(value: number | null | undefined): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

export function machineFromItem(item: VmItem): MachineRecord {
  return {
    id: item.id,
    employee: item.employeeName,
    initials: employeeInitials(item.employeeName),
    dept: item.department,
    email: '—',
    vm: item.name,
    vmId: item.vmCode,
    ip: item.tailscaleAddress,
    os: item.operatingSystem,
    agent: item.agentVersion,
    status: statusFromService(item.status),
    captureState: item.captureState ?? null,
    captureDetail: item.captureDetail ?? null,
    cpu: numberOrNull(item.cpuPercent),
    ram: numberOrNull(item.memoryPercent),
    net: null,
    netLabel: '—',
    lastSeen: lastSeenText(item.lastSeenUtc),
    hb: '—',
    displays: item.displays ?? [],
    enrollmentState: item.enrollmentState,
    tailscaleVerifiedUtc: item.tailscaleVerifiedUtc ?? null,
    reportedTailscaleAddresses: addressText(item.reportedTailscaleAddresses),
    tailscaleMismatch: mismatchFromItem(item),
  };
}
