import { useMemo } from 'react';

import {
  breakEntries,
  installEntries,
  machineLookup,
  namedEntries,
  transferEntries,
} from '../../fleet/alertInputs';
import { fleetAlerts, type FleetAlert } from '../../fleet/alerts';
import type { MachineRecord } from '../../fleet/machine';
import { useShellState } from './context';

/** The fleet alerts, recomputed only when one of their inputs changes. */
export function useFleetAlerts(): FleetAlert[] {
  const machines = useShellState((state) => state.machines);
  const liveStatus = useShellState((state) => state.liveStatus);
  const breaks = useShellState((state) => state.breaks);
  const lockouts = useShellState((state) => state.lockouts);
  const maintenance = useShellState((state) => state.maintenance);
  const installs = useShellState((state) => state.pendingInstalls);
  const transfers = useShellState((state) => state.pendingTransfers);

  return useMemo(() => {
    let lookup: ((id: string) => MachineRecord | undefined) | null = null;
    // Building the id index costs a pass over the list; only the short service lists need it.
    const find = (id: string) => (lookup ??= machineLookup(machines))(id);
    return fleetAlerts({
      machines,
      liveStatus,
      breaks: breakEntries(machines, breaks),
      lockouts: namedEntries(lockouts, find),
      maintenance: namedEntries(maintenance, find),
      installs: installEntries(installs, find),
      transfers: transferEntries(transfers, find),
    });
  }, [machines, liveStatus, breaks, lockouts, maintenance, installs, transfers]);
}
