import { machine } from '../../fleet/testing';
import { MachineFeed, type FrameScheduler } from './machineFeed';
import { initialShellState, type ShellState } from './shellState';
import { Store } from './store';

function manualFrames() {
  let pending: (() => void) | null = null;
  const frames: FrameScheduler & { run(): void; requests: number } = {
    requests: 0,
    request(callback) {
      frames.requests += 1;
      pending = callback;
      return frames.requests;
    },
    cancel() {
      pending = null;
    },
    run() {
      const callback = pending;
      pending = null;
      callback?.();
    },
  };
  return frames;
}

describe('machine feed', () => {
  const list = [
    machine({ id: 'a', name: 'A' }),
    machine({ id: 'b', name: 'B' }),
    machine({ id: 'c', name: 'C' }),
  ];
  let store: Store<ShellState>;
  let frames: ReturnType<typeof manualFrames>;
  let feed: MachineFeed;
  let renders: number;

  beforeEach(() => {
    store = new Store(initialShellState('dashboard'));
    frames = manualFrames();
    feed = new MachineFeed(store, frames);
    feed.replace(list);
    renders = 0;
    store.subscribe(() => (renders += 1));
  });

  it('applies a burst of status events as one new list in the next frame', () => {
    feed.statusChanged({ id: 'a', status: 'Error' });
    feed.statusChanged({ id: 'c', status: 'Offline', lastSeenUtc: '2026-02-03T04:05:06Z' });
    feed.statusChanged({ id: 'a', status: 'AgentStopped' });
    feed.statusChanged({ id: 'unknown', status: 'Error' });
    expect(store.get().machines).toBe(list);
    expect(frames.requests).toBe(1);

    frames.run();
    const next = store.get().machines;
    expect(renders).toBe(1);
    expect(next.map((record) => record.status)).toEqual(['agentStopped', 'connected', 'offline']);
    expect(next[1]).toBe(list[1]);
    expect(next[2]?.lastSeen).toBe(new Date('2026-02-03T04:05:06Z').toLocaleString());
    expect(list[0]?.status).toBe('connected');
  });

  it('leaves the list untouched when nothing changes', () => {
    feed.statusChanged({ id: 'b', status: 'Online' });
    frames.run();
    expect(store.get().machines).toBe(list);
    expect(renders).toBe(0);
  });

  it('rebuilds the Tailscale mismatch record from its event', () => {
    feed.mismatchChanged({
      id: 'b',
      mismatchedTailscaleUtc: '2026-01-01T00:00:00Z',
      mismatchedTailscaleVerdict: 'NotRegistered',
    });
    frames.run();
    expect(store.get().machines[1]?.tailscaleMismatch).toEqual({
      addresses: '',
      verdict: 'NotRegistered',
      atUtc: '2026-01-01T00:00:00Z',
      refused: false,
      dismissedUtc: null,
    });
  });

  it('finds machines of a newly loaded list by id', () => {
    feed.replace([list[2], list[0]].filter((record) => record !== undefined));
    feed.statusChanged({ id: 'a', status: 'UpdateRequired' });
    frames.run();
    expect(store.get().machines.map((record) => [record.id, record.status])).toEqual([
      ['c', 'connected'],
      ['a', 'updateRequired'],
    ]);
  });

  it('applies events that arrived during a full load over its answer', () => {
    feed.beginLoad();
    feed.statusChanged({ id: 'b', status: 'Error' });
    feed.statusChanged({ id: 'new', status: 'UpdateRequired' });
    frames.run();
    const loaded = [
      machine({ id: 'new', name: 'N' }),
      machine({ id: 'b', name: 'B', status: 'Online' }),
    ];
    feed.replace(loaded);
    expect(store.get().machines.map((record) => [record.id, record.status])).toEqual([
      ['new', 'updateRequired'],
      ['b', 'error'],
    ]);

    // Once loaded, earlier events are not applied again.
    feed.replace(loaded);
    expect(store.get().machines).toBe(loaded);
  });
});
