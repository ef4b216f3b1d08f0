/** What the shell hands to its pages; each hook re-renders its page only when its input changes. */
import { useMemo } from 'react';

import type { MachineRecord } from '../../fleet/machine';
import type { BreakSummary } from '../wire';
import { useShell, useShellState } from './context';

export function useMachines(): readonly MachineRecord[] {
  return useShellState((state) => state.machines);
}

export function useSearchText(): string {
  return useShellState((state) => state.search);
}

/** Reloads the whole machine list, as "Retry" does. */
export function useReloadMachines(): () => void {
  const { session } = useShell();
  return useMemo(() => () => session.loadMachines(), [session]);
}

export function useLockedMachineIds(): ReadonlySet<string> {
  const lockouts = useShellState((state) => state.lockouts);
  return useMemo(() => new Set(lockouts.map((entry) => entry.vmId)), [lockouts]);
}

export function useMaintenanceMachineIds(): ReadonlySet<string> {
  const maintenance = useShellState((state) => state.maintenance);
  return useMemo(() => new Set(maintenance.map((entry) => entry.vmId)), [maintenance]);
}

export function useBreakSummary(): ReadonlyMap<string, BreakSummary> {
  return useShellState((state) => state.breaks);
}
