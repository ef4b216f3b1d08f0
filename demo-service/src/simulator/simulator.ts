import type { Fleet } from '../fleet/fleet.js';
import { capturedItem } from '../media/newItems.js';
import type { MediaStore } from '../media/mediaStore.js';
import type { Random } from './random.js';

const NEXT_STATUS: Record<string, readonly string[]> = {
  Online: ['Reconnecting', 'Reconnecting', 'Offline', 'Error', 'Online'],
  Reconnecting: ['Online'],
  Connecting: ['Online'],
  Offline: ['Connecting'],
  Error: ['Online'],
  AgentStopped: ['Online'],
  UpdateRequired: ['Online'],
};
const PLANNED_BREAK_SECONDS = [60, 300, 600, 900];

export type SimulatedAction = 'status' | 'breakStart' | 'breakEnd' | 'media' | 'none';

/**
 * The simulated agents: every step changes one thing (a status, a break or a new capture).
 * The same seed gives the same sequence of changes.
 */
export class Simulator {
  private timer: NodeJS.Timeout | null = null;

  constructor(
    private readonly fleet: Fleet,
    private readonly media: MediaStore,
    private readonly random: Random,
    private readonly intervalMs: number,
  ) {}

  start(): void {
    if (this.timer) return;
    this.timer = setInterval(() => this.step(), this.intervalMs);
    this.timer.unref();
  }

  stop(): void {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
  }

  step(now = Date.now()): SimulatedAction {
    const machines = this.fleet.machines;
    if (machines.length === 0) return 'none';
    const roll = this.random.next();
    if (roll < 0.45) {
      const machine = this.random.pick(machines);
      const next = this.random.pick(NEXT_STATUS[machine.status] ?? ['Online']);
      this.fleet.setStatus(machine.id, next, now);
      return 'status';
    }
    if (roll < 0.65) {
      const candidates = machines.filter(
        (m) => m.status === 'Online' && !this.fleet.activeBreak(m.id),
      );
      if (candidates.length === 0) return 'none';
      this.fleet.startBreak(
        this.random.pick(candidates).id,
        this.random.pick(PLANNED_BREAK_SECONDS),
        now,
      );
      return 'breakStart';
    }
    if (roll < 0.8) {
      const running = this.fleet.activeBreaks();
      if (running.length === 0) return 'none';
      this.fleet.endBreak(this.random.pick(running).virtualMachineId, now);
      return 'breakEnd';
    }
    const machine = this.random.pick(machines);
    const kind = this.random.next() < 0.4 ? 'Recording' : 'Screenshot';
    this.media.add(capturedItem(machine, kind, now, this.random));
    return 'media';
  }
}
