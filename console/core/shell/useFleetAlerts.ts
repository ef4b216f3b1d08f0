import { useMemo } from 'react';

import {
  breakEntries,
  installEntries,
  namedEntries,
  transferEntries,
} from '../../fleet/alertInputs';
import { fleetAlerts, type FleetAlert } from '../../fleet/alerts';
import { useShellState } from './context';

/**
 * The fleet alerts. Status events change `machines` many times a second; the named entries of
 * the other inputs depend only on names, which change with a full load, so they are kept apart.
 */
export function useFleetAlerts(): FleetAlert[] {
  const machines = useShellState((state) => state.machines);
  const machineById = useShellState((state) => state.machineById);
  const liveStatus = useShellState((state) => state.liveStatus);
  const breaks = useShellState((state) => state.breaks);
  const lockouts = useShellState((state) => state.lockouts);
  const maintenance = useShellState((state) => state.maintenance);
  const installs = useShellState((state) => state.pendingInstalls);
  const transfers = useShellState((state) => state.pendingTransfers);

  const named = useMemo(() => {
    const find = (id: string) => machineById.get(id);
    return {
      breaks: breakEntries(machineById.values(), breaks),
      lockouts: namedEntries(lockouts, find),
      maintenance: namedEntries(maintenance, find),
      installs: installEntries(installs, find),
      transfers: transferEntries(transfers, find),
    };
  }, [machineById, breaks, lockouts, maintenance, installs, transfers]);

  return useMemo(
    () => fleetAlerts({ machines, liveStatus, ...named }),
    [machines, liveStatus, named],
  );
}
