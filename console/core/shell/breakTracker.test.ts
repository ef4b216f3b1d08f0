import type { BreakChangedEvent } from '../wire';
import { BreakTracker } from './breakTracker';
import { initialShellState, type ShellState } from './shellState';
import { Store } from './store';

function breakEvent(
  kind: BreakChangedEvent['kind'],
  who: string,
  fields: Partial<BreakChangedEvent> = {},
) {
  return {
    kind,
    who,
    virtualMachineId: `vm-${who}`,
    elapsedSeconds: 1260,
    plannedDurationSeconds: 900,
    startedUtc: '2026-05-01T09:00:00Z',
    ...fields,
  };
}

describe('break tracker', () => {
  let store: Store<ShellState>;
  let reloads: number;
  let tracker: BreakTracker;
  const shown = () => store.get().notifications.map((item) => `${item.title}: ${item.body}`);

  beforeEach(() => {
    vi.useFakeTimers();
    store = new Store(initialShellState('dashboard'));
    reloads = 0;
    tracker = new BreakTracker(store, () => (reloads += 1));
  });

  afterEach(() => {
    tracker.dispose();
    vi.useRealTimers();
  });

  it('keeps the four newest of a burst and drops each 9 s after it appeared', () => {
    const burst = [
      breakEvent('Started', 'Ann'),
      breakEvent('Started', 'Bo'),
      breakEvent('Overstay', 'Cy'),
      breakEvent('Started', 'Di', { plannedDurationSeconds: 3661 }),
      breakEvent('Overstay', 'Ed', { elapsedSeconds: 59 }),
    ];
    burst.forEach((event) => {
      tracker.breakChanged(event);
      vi.advanceTimersByTime(1000);
    });
    expect(shown()).toEqual([
      'Break started: Bo started a 15 min break',
      'Break running over: Cy — on break 21 min (planned 15 min)',
      'Break started: Di started a 1 h 1 min break',
      'Break running over: Ed — on break under 1 min (planned 15 min)',
    ]);
    expect(store.get().notifications.map((item) => item.kind)).toEqual([
      'started',
      'overstay',
      'started',
      'overstay',
    ]);

    // Bo appeared at 1 s; now it is 5 s. Each goes exactly 9 s after it came.
    vi.advanceTimersByTime(4999);
    expect(shown()).toHaveLength(4);
    vi.advanceTimersByTime(1);
    expect(shown()[0]).toMatch(/^Break running over: Cy/);
    vi.advanceTimersByTime(3000);
    expect(shown()).toEqual([]);
    expect(reloads).toBe(5);
  });

  it('removes a dismissed notification at once', () => {
    tracker.breakChanged(breakEvent('Started', 'Ann'));
    tracker.breakChanged(breakEvent('Started', 'Bo'));
    const [first] = store.get().notifications;
    tracker.dismiss(first?.number ?? -1);
    expect(shown()).toEqual(['Break started: Bo started a 15 min break']);
  });

  it('updates the machine summary entry at once and shows nothing for an ended break', () => {
    tracker.breakChanged(breakEvent('Started', 'Ann', { plannedDurationSeconds: 600 }));
    expect(store.get().breaks.get('vm-Ann')).toEqual({
      virtualMachineId: 'vm-Ann',
      totalBreakSeconds: 0,
      breakCount: 0,
      onBreak: true,
      activeBreakStartedUtc: '2026-05-01T09:00:00Z',
      activeBreakPlannedSeconds: 600,
      activeBreakIsOverstay: false,
    });
    tracker.breakChanged(breakEvent('Overstay', 'Ann'));
    expect(store.get().breaks.get('vm-Ann')).toMatchObject({
      onBreak: true,
      activeBreakIsOverstay: true,
    });
    tracker.breakChanged(breakEvent('Ended', 'Ann'));
    expect(store.get().breaks.get('vm-Ann')).toMatchObject({
      onBreak: false,
      activeBreakStartedUtc: null,
      activeBreakIsOverstay: false,
      activeBreakPlannedSeconds: 600,
    });
    expect(shown()).toHaveLength(2);
    expect(reloads).toBe(3);
  });
});
