/** The console's machine statuses, their labels and colours, and capture-state labels. */

export type MachineStatus =
  | 'connected'
  | 'connecting'
  | 'reconnecting'
  | 'agentStopped'
  | 'updateRequired'
  | 'error'
  | 'offline';

export type StatusColour = 'green' | 'amber' | 'grey' | 'blue' | 'red';

interface StatusLook {
  label: string;
  colour: StatusColour;
  pulsing: boolean;
}

const FROM_SERVICE: Readonly<Record<string, MachineStatus>> = {
  Online: 'connected',
  Connecting: 'connecting',
  Reconnecting: 'reconnecting',
  AgentStopped: 'agentStopped',
  UpdateRequired: 'updateRequired',
  Error: 'error',
};

const LOOKS: Readonly<Record<MachineStatus, StatusLook>> = {
  connected: { label: 'Connected', colour: 'green', pulsing: false },
  connecting: { label: 'Connecting', colour: 'amber', pulsing: true },
  reconnecting: { label: 'Reconnecting', colour: 'amber', pulsing: true },
  agentStopped: { label: 'Agent Stopped', colour: 'grey', pulsing: false },
  updateRequired: { label: 'Update Required', colour: 'blue', pulsing: false },
  error: { label: 'Error', colour: 'red', pulsing: false },
  offline: { label: 'Offline', colour: 'red', pulsing: false },
};

/** Any word the console does not know, or none, reads as offline. */
export function statusFromService(value: string | null | undefined): MachineStatus {
  if (typeof value !== 'string' || !Object.hasOwn(FROM_SERVICE, value)) return 'offline';
  return FROM_SERVICE[value] ?? 'offline';
}

export function statusLabel(status: MachineStatus): string {
  return LOOKS[status].label;
}

export function statusColour(status: MachineStatus): StatusColour {
  return LOOKS[status].colour;
}

export function statusPulses(status: MachineStatus): boolean {
  return LOOKS[status].pulsing;
}

const CAPTURE_LABELS: Readonly<Record<string, string>> = {
  PausedLocked: 'Paused — screen locked',
  CaptureFailed: 'Capture failed',
  Starting: 'Starting…',
};

/** Only the states worth a note have a label; `Capturing` and the like have none. */
export function captureLabel(captureState: string | null | undefined): string | null {
  if (typeof captureState !== 'string' || !Object.hasOwn(CAPTURE_LABELS, captureState)) return null;
  return CAPTURE_LABELS[captureState] ?? null;
}
