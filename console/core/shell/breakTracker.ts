import type { BreakChangedEvent, BreakSummary } from '../wire';
import { durationText } from './duration';
import type { BreakNotification, ShellState } from './shellState';
import type { Store } from './store';

export const NOTIFICATION_LIMIT = 4;
export const NOTIFICATION_LIFETIME_MS = 9000;

function emptySummary(virtualMachineId: string): BreakSummary {
  return {
    virtualMachineId,
    totalBreakSeconds: 0,
    breakCount: 0,
    onBreak: false,
    activeBreakStartedUtc: null,
    activeBreakPlannedSeconds: null,
    activeBreakIsOverstay: false,
  };
}

function updatedSummary(entry: BreakSummary, event: BreakChangedEvent): BreakSummary {
  switch (event.kind) {
    case 'Started':
      return {
        ...entry,
        onBreak: true,
        activeBreakStartedUtc: event.startedUtc ?? null,
        activeBreakPlannedSeconds: event.plannedDurationSeconds ?? null,
        activeBreakIsOverstay: false,
      };
    case 'Overstay':
      return { ...entry, onBreak: true, activeBreakIsOverstay: true };
    case 'Ended':
      return {
        ...entry,
        onBreak: false,
        activeBreakStartedUtc: null,
        activeBreakIsOverstay: false,
      };
    default:
      return entry;
  }
}

function notificationFor(event: BreakChangedEvent, number: number): BreakNotification | null {
  const planned = durationText(event.plannedDurationSeconds);
  if (event.kind === 'Started') {
    return {
      number,
      kind: 'started',
      title: 'Break started',
      body: `${event.who} started a ${planned} break`,
    };
  }
  if (event.kind === 'Overstay') {
    const elapsed = durationText(event.elapsedSeconds);
    return {
      number,
      kind: 'overstay',
      title: 'Break running over',
      body: `${event.who} — on break ${elapsed} (planned ${planned})`,
    };
  }
  return null;
}

/** Break events: short-lived notifications and the summary entry of the machine concerned. */
export class BreakTracker {
  private lastNumber = 0;
  private timers = new Map<number, ReturnType<typeof setTimeout>>();

  constructor(
    private readonly store: Store<ShellState>,
    private readonly reloadSummary: () => void,
  ) {}

  breakChanged(event: BreakChangedEvent): void {
    if (typeof event?.virtualMachineId !== 'string') return;
    const notification = notificationFor(event, this.lastNumber + 1);
    if (notification) {
      this.lastNumber = notification.number;
      this.show(notification);
    }
    this.store.set((state) => {
      const breaks = new Map(state.breaks);
      const entry = breaks.get(event.virtualMachineId) ?? emptySummary(event.virtualMachineId);
      breaks.set(event.virtualMachineId, updatedSummary(entry, event));
      return { breaks };
    });
    this.reloadSummary();
  }

  dismiss(number: number): void {
    const timer = this.timers.get(number);
    if (timer !== undefined) clearTimeout(timer);
    this.timers.delete(number);
    this.store.set((state) => ({
      notifications: state.notifications.filter((item) => item.number !== number),
    }));
  }

  dispose(): void {
    this.timers.forEach((timer) => clearTimeout(timer));
    this.timers.clear();
  }

  private show(notification: BreakNotification): void {
    const list = [...this.store.get().notifications, notification];
    const kept = list.slice(-NOTIFICATION_LIMIT);
    for (const dropped of list.slice(0, list.length - kept.length)) this.dismiss(dropped.number);
    this.store.set({ notifications: kept });
    this.timers.set(
      notification.number,
      setTimeout(() => this.dismiss(notification.number), NOTIFICATION_LIFETIME_MS),
    );
  }
}
