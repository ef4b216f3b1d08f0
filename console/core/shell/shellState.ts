import type { InstallRef, MachineRef, TransferRef } from '../../fleet/alertInputs';
import type { MachineRecord } from '../../fleet/machine';
import type { LiveStatus } from '../presence';
import type { BreakSummary, SecurityPosture, TabAccess } from '../wire';
import type { PageKey } from './pages';

export interface MachinesError {
  message: string;
  code: string | null;
}

export type BreakNotificationKind = 'started' | 'overstay';

export interface BreakNotification {
  number: number;
  kind: BreakNotificationKind;
  title: string;
  body: string;
}

/** Everything the signed-in frame shares between its parts and pages. */
export interface ShellState {
  page: PageKey;
  search: string;
  machines: readonly MachineRecord[];
  /** The records of the last full load by id, in list order; names never change between loads. */
  machineById: ReadonlyMap<string, MachineRecord>;
  machinesLoading: boolean;
  machinesError: MachinesError | null;
  liveStatus: LiveStatus;
  reconnectCounter: number;
  tabAccess: readonly TabAccess[] | null;
  orvaneDnsEnabled: boolean;
  posture: SecurityPosture | null;
  lockouts: readonly MachineRef[];
  maintenance: readonly MachineRef[];
  pendingInstalls: readonly InstallRef[];
  pendingTransfers: readonly TransferRef[];
  breaks: ReadonlyMap<string, BreakSummary>;
  notifications: readonly BreakNotification[];
  navOpen: boolean;
  sidebarCollapsed: boolean;
  assistantOpen: boolean;
}

export function initialShellState(page: PageKey): ShellState {
  return {
    page,
    search: '',
    machines: [],
    machineById: new Map(),
    machinesLoading: false,
    machinesError: null,
    liveStatus: 'connecting',
    reconnectCounter: 0,
    tabAccess: null,
    orvaneDnsEnabled: false,
    posture: null,
    lockouts: [],
    maintenance: [],
    pendingInstalls: [],
    pendingTransfers: [],
    breaks: new Map(),
    notifications: [],
    navOpen: false,
    sidebarCollapsed: false,
    assistantOpen: false,
  };
}
