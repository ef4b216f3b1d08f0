/** Machines, presence events and the short lists that feed the fleet alerts. */

export interface VmItem {
  id: string;
  employeeName: string;
  department: string;
  name: string;
  vmCode: string;
  tailscaleAddress: string;
  operatingSystem: string;
  agentVersion: string;
  status: string;
  captureState?: string | null;
  captureDetail?: string | null;
  cpuPercent?: number | null;
  memoryPercent?: number | null;
  lastSeenUtc?: string | null;
  displays?: VmDisplay[];
  enrollmentState?: string;
  tailscaleVerifiedUtc?: string | null;
  reportedTailscaleAddresses?: string | null;
  mismatchedTailscaleUtc?: string | null;
  mismatchedTailscaleVerdict?: string | null;
  mismatchedTailscaleAddresses?: string | null;
  mismatchedTailscaleRefused?: boolean | null;
  mismatchedTailscaleDismissedUtc?: string | null;
}

export interface VmDisplay {
  index: number;
  name: string;
  width: number;
  height: number;
  primary: boolean;
}

export interface Page<T> {
  items: T[];
  totalCount: number;
  pageSize: number;
}

export interface VmStatusChangedEvent {
  id: string;
  status: string;
  lastSeenUtc?: string | null;
}

export type BreakEventKind = 'Started' | 'Overstay' | 'Ended';

export interface BreakChangedEvent {
  kind: BreakEventKind;
  who: string;
  virtualMachineId: string;
  elapsedSeconds: number;
  plannedDurationSeconds: number;
  startedUtc: string;
}

export interface VmTailscaleMismatchEvent {
  id: string;
  mismatchedTailscaleUtc?: string | null;
  mismatchedTailscaleVerdict?: string | null;
  mismatchedTailscaleAddresses?: string | null;
  mismatchedTailscaleRefused?: boolean | null;
  mismatchedTailscaleDismissedUtc?: string | null;
}

export interface BreakSummary {
  virtualMachineId: string;
  totalBreakSeconds: number;
  breakCount: number;
  onBreak: boolean;
  activeBreakStartedUtc: string | null;
  activeBreakPlannedSeconds: number | null;
  activeBreakIsOverstay: boolean;
}

export interface SecurityViolation {
  id: string;
  virtualMachineId: string;
  employeeName: string;
  kind: string;
  detectedUtc: string;
  lockoutInEffect: boolean;
  cleared: boolean;
}

export interface MaintenanceEntry {
  virtualMachineId: string;
  employeeName: string;
}

export interface PendingInstall {
  id: string;
  virtualMachineId: string;
  employeeName: string;
  processName: string;
}

export interface PendingFileTransfer {
  id: string;
  virtualMachineId: string;
  employeeName: string;
  fileName: string;
  site: string | null;
}

export interface SecurityPosture {
  enforcedCount: number;
  totalCount: number;
}

export interface OrvaneDnsStatus {
  enabled: boolean;
}
