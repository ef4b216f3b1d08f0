/** The fleet's one-line health summary. */
import type { MachineStatus } from './status';

export type HealthTone = 'danger' | 'warning' | 'neutral' | 'ok';

export interface FleetHealth {
  label: string;
  tone: HealthTone;
}

export function fleetHealth(statuses: Iterable<MachineStatus>): FleetHealth {
  let total = 0;
  let attention = 0;
  let offline = 0;
  let connecting = 0;
  let healthy = 0;
  for (const status of statuses) {
    total += 1;
    if (status === 'error' || status === 'agentStopped' || status === 'updateRequired')
      attention += 1;
    else if (status === 'offline') offline += 1;
    else if (status === 'connecting' || status === 'reconnecting') connecting += 1;
    else healthy += 1;
  }
  if (total === 0) return { label: 'No VMs enrolled', tone: 'neutral' };
  if (attention > 0)
    return { label: `${attention} need${attention === 1 ? 's' : ''} attention`, tone: 'danger' };
  if (offline > 0) return { label: `${offline} offline`, tone: 'warning' };
  if (connecting > 0) return { label: `${connecting} connecting`, tone: 'warning' };
  return { label: `${healthy} VM${healthy === 1 ? '' : 's'} healthy`, tone: 'ok' };
}
