import { lastSeenText, mismatchFromItem, type MachineRecord } from '../../fleet/machine';
import { statusFromService } from '../../fleet/status';
import type { VmStatusChangedEvent, VmTailscaleMismatchEvent } from '../wire';
import type { ShellState } from './shellState';
import type { Store } from './store';

export interface FrameScheduler {
  request(callback: () => void): number;
  cancel(handle: number): void;
}

const animationFrames: FrameScheduler = {
  request: (callback) => window.requestAnimationFrame(callback),
  cancel: (handle) => window.cancelAnimationFrame(handle),
};

/**
 * Applies hub events to the machine list. Events are collected and applied once per animation
 * frame, so a burst of hundreds of status changes costs one new list and one render.
 */
export class MachineFeed {
  private index = new Map<string, number>();
  private statusEvents = new Map<string, VmStatusChangedEvent>();
  private mismatchEvents = new Map<string, VmTailscaleMismatchEvent>();
  private frame: number | null = null;
  // Events that arrive while a full load is under way; its answer may predate them.
  private sinceLoadStarted: Map<string, VmStatusChangedEvent> | null = null;
  private mismatchesSinceLoadStarted: Map<string, VmTailscaleMismatchEvent> | null = null;

  constructor(
    private readonly store: Store<ShellState>,
    private readonly frames: FrameScheduler = animationFrames,
  ) {}

  /** A full load starts: remember the events from now on, to apply them over its answer. */
  beginLoad(): void {
    this.sinceLoadStarted = new Map();
    this.mismatchesSinceLoadStarted = new Map();
  }

  replace(machines: readonly MachineRecord[]): void {
    this.index = new Map(machines.map((machine, position) => [machine.id, position]));
    this.store.set({
      machines,
      machineById: new Map(machines.map((machine) => [machine.id, machine])),
    });
    for (const [id, event] of this.sinceLoadStarted ?? []) this.statusEvents.set(id, event);
    for (const [id, event] of this.mismatchesSinceLoadStarted ?? [])
      this.mismatchEvents.set(id, event);
    this.sinceLoadStarted = null;
    this.mismatchesSinceLoadStarted = null;
    if (this.statusEvents.size > 0 || this.mismatchEvents.size > 0) this.flush();
  }

  statusChanged(event: VmStatusChangedEvent): void {
    if (typeof event?.id !== 'string') return;
    this.statusEvents.set(event.id, event);
    this.sinceLoadStarted?.set(event.id, event);
    this.schedule();
  }

  mismatchChanged(event: VmTailscaleMismatchEvent): void {
    if (typeof event?.id !== 'string') return;
    this.mismatchEvents.set(event.id, event);
    this.mismatchesSinceLoadStarted?.set(event.id, event);
    this.schedule();
  }

  dispose(): void {
    if (this.frame !== null) this.frames.cancel(this.frame);
    this.frame = null;
    this.statusEvents.clear();
    this.mismatchEvents.clear();
    this.sinceLoadStarted = null;
    this.mismatchesSinceLoadStarted = null;
  }

  private schedule(): void {
    if (this.frame === null) this.frame = this.frames.request(() => this.flush());
  }

  flush(): void {
    if (this.frame !== null) this.frames.cancel(this.frame);
    this.frame = null;
    const current = this.store.get().machines;
    let next: MachineRecord[] | null = null;
    const replaceAt = (position: number, record: MachineRecord) => {
      next ??= current.slice();
      next[position] = record;
    };
    for (const event of this.statusEvents.values()) {
      const position = this.index.get(event.id);
      const record = position === undefined ? undefined : (next ?? current)[position];
      if (position === undefined || !record) continue;
      const status = statusFromService(event.status);
      const lastSeen = event.lastSeenUtc ? lastSeenText(event.lastSeenUtc) : record.lastSeen;
      if (status !== record.status || lastSeen !== record.lastSeen)
        replaceAt(position, { ...record, status, lastSeen });
    }
    for (const event of this.mismatchEvents.values()) {
      const position = this.index.get(event.id);
      const record = position === undefined ? undefined : (next ?? current)[position];
      if (position === undefined || !record) continue;
      replaceAt(position, { ...record, tailscaleMismatch: mismatchFromItem(event) });
    }
    this.statusEvents.clear();
    this.mismatchEvents.clear();
    if (next) this.store.set({ machines: next });
  }
}
