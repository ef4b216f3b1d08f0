import { MACHINES_FALLBACK, allMachines } from '../../fleet/loadMachines';
import { ApiError } from '../api';
import { openPresenceFeed, type PresenceFeed } from '../presence';
import { BreakTracker } from './breakTracker';
import { MachineFeed, type FrameScheduler } from './machineFeed';
import {
  fetchBreakSummary,
  fetchLockouts,
  fetchMaintenance,
  fetchOrvaneDnsEnabled,
  fetchPendingInstalls,
  fetchPendingTransfers,
  fetchPosture,
  fetchTabAccess,
} from './requests';
import type { ShellState } from './shellState';
import type { Store } from './store';

export const LIST_POLL_MS = 15_000;
export const BREAK_POLL_MS = 60_000;

/** Work the desktop host adds to a signed-in session; absent in a browser. */
export interface BackgroundWork {
  start(): void;
  stop(): void;
}

export interface SessionOptions {
  frames?: FrameScheduler;
  background?: BackgroundWork | null;
}

/**
 * Everything that lives exactly as long as an administrator is signed in: the machine list and
 * its live feed, the polls, the break tracker and, inside the desktop host, the archive sync.
 */
export class SignedInSession {
  readonly machines: MachineFeed;
  readonly breaks: BreakTracker;
  private presence: PresenceFeed | null = null;
  private timers: ReturnType<typeof setInterval>[] = [];
  private active = false;
  private machineLoad = 0;
  private breakLoad = 0;

  constructor(
    private readonly store: Store<ShellState>,
    private readonly options: SessionOptions = {},
  ) {
    this.machines = new MachineFeed(store, options.frames);
    this.breaks = new BreakTracker(store, () => this.refreshBreakSummary());
  }

  start(): void {
    if (this.active) return;
    this.active = true;
    this.loadMachines();
    this.openPresence();
    this.loadOnce();
    this.pollLists();
    this.refreshBreakSummary();
    this.timers.push(setInterval(() => this.pollLists(), LIST_POLL_MS));
    this.timers.push(setInterval(() => this.refreshBreakSummary(), BREAK_POLL_MS));
    this.options.background?.start();
  }

  stop(): void {
    if (!this.active) return;
    this.active = false;
    this.presence?.stop();
    this.presence = null;
    this.timers.forEach((timer) => clearInterval(timer));
    this.timers = [];
    this.machines.dispose();
    this.breaks.dispose();
    this.options.background?.stop();
  }

  /** Rebuilds the presence connection and reloads the machine list. */
  reconnect(): void {
    if (!this.active) return;
    this.store.set((state) => ({ reconnectCounter: state.reconnectCounter + 1 }));
    this.presence?.stop();
    this.openPresence();
    this.loadMachines();
  }

  loadMachines(): void {
    if (!this.active) return;
    const load = ++this.machineLoad;
    const current = () => this.active && load === this.machineLoad;
    this.store.set({ machinesLoading: true });
    this.machines.beginLoad();
    allMachines().then(
      (machines) => {
        if (!current()) return;
        this.machines.replace(machines);
        this.store.set({ machinesError: null, machinesLoading: false });
      },
      (error: unknown) => {
        if (!current()) return;
        const message = error instanceof Error && error.message ? error.message : MACHINES_FALLBACK;
        const code = error instanceof ApiError ? error.code : null;
        this.store.set({ machinesError: { message, code }, machinesLoading: false });
      },
    );
  }

  refreshBreakSummary(): void {
    if (!this.active) return;
    const load = ++this.breakLoad;
    fetchBreakSummary().then(
      (list) => {
        if (!this.active || load !== this.breakLoad) return;
        this.store.set({ breaks: new Map(list.map((entry) => [entry.virtualMachineId, entry])) });
      },
      () => undefined,
    );
  }

  private openPresence(): void {
    this.presence = openPresenceFeed({
      onVmStatusChanged: (event) => this.machines.statusChanged(event),
      onVmTailscaleMismatch: (event) => this.machines.mismatchChanged(event),
      onBreakChanged: (event) => this.breaks.breakChanged(event),
      onLiveStatus: (liveStatus) => this.store.set({ liveStatus }),
      onReconnected: () => {
        this.loadMachines();
        this.refreshBreakSummary();
      },
    });
  }

  // A failed load here keeps the last value and shows nothing.
  private keep<T>(request: () => Promise<T>, apply: (value: T) => Partial<ShellState>): void {
    request().then(
      (value) => {
        if (this.active) this.store.set(apply(value));
      },
      () => undefined,
    );
  }

  private loadOnce(): void {
    this.keep(fetchTabAccess, (tabAccess) => ({
      tabAccess: Array.isArray(tabAccess) ? tabAccess : null,
    }));
    this.keep(fetchOrvaneDnsEnabled, (orvaneDnsEnabled) => ({ orvaneDnsEnabled }));
    this.keep(fetchPosture, (posture) => ({ posture }));
  }

  private pollLists(): void {
    this.keep(fetchLockouts, (lockouts) => ({ lockouts }));
    this.keep(fetchMaintenance, (maintenance) => ({ maintenance }));
    this.keep(fetchPendingInstalls, (pendingInstalls) => ({ pendingInstalls }));
    this.keep(fetchPendingTransfers, (pendingTransfers) => ({ pendingTransfers }));
  }
}
