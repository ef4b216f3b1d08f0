import { setAccessToken } from '../api';
import { FakeHubConnection, latestConnection } from '../presenceTesting';
import type { VmItem } from '../wire';
import { vmItem } from '../../fleet/testing';
import { initialShellState, type ShellState } from './shellState';
import { BREAK_POLL_MS, LIST_POLL_MS, SignedInSession } from './signedInSession';
import { Store } from './store';

vi.mock('@microsoft/signalr', async () => (await import('../presenceTesting')).fakeSignalR);

type Answer = { status?: number; body: unknown };

/** A fake service: answers by path, records every request path with its query. */
function fakeService(answers: Record<string, Answer | (() => Answer)>) {
  const requests: string[] = [];
  const fetchMock = vi.fn(async (input: RequestInfo | URL) => {
    const url = new URL(String(input));
    requests.push(url.pathname + url.search);
    const entry = answers[url.pathname];
    const answer = typeof entry === 'function' ? entry() : (entry ?? { status: 404, body: {} });
    return new Response(JSON.stringify(answer.body), {
      status: answer.status ?? 200,
      headers: { 'Content-Type': 'application/json' },
    });
  });
  vi.stubGlobal('fetch', fetchMock);
  return {
    requests,
    count: (path: string) => requests.filter((request) => request.startsWith(path)).length,
  };
}

const machines = (items: VmItem[]): Answer => ({
  body: { items, totalCount: items.length, pageSize: 200 },
});

const immediateFrames = {
  request: (callback: () => void) => (callback(), 0),
  cancel: () => undefined,
};

describe('signed-in session', () => {
  let store: Store<ShellState>;
  let session: SignedInSession;

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    vi.setSystemTime(new Date(2026, 4, 6, 14, 30, 0));
    FakeHubConnection.built = [];
    setAccessToken('token');
    store = new Store(initialShellState('dashboard'));
  });

  afterEach(() => {
    session.stop();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('loads everything on start, polls the short lists every 15 s and the break summary every 60 s', async () => {
    let lockoutAnswer: Answer = {
      body: [
        { virtualMachineId: 'vm-1', employeeName: 'Alice Martin', lockoutInEffect: true },
        { virtualMachineId: 'vm-2', employeeName: 'Bo', lockoutInEffect: false },
      ],
    };
    const service = fakeService({
      '/api/vms': machines([vmItem()]),
      '/api/tab-permissions/me': { body: [{ tab: 'Settings', level: 'None' }] },
      '/api/orvanedns/status': { status: 500, body: {} },
      '/api/security/posture': { body: { enforcedCount: 7, totalCount: 9 } },
      '/api/security-violations': () => lockoutAnswer,
      '/api/monitoring-policies/maintenance': {
        body: [{ virtualMachineId: 'vm-1', employeeName: 'Alice Martin' }],
      },
      '/api/install-requests/pending': { body: [] },
      '/api/file-transfer-requests/pending': { body: [] },
      '/api/breaks/summary': { body: [] },
    });
    session = new SignedInSession(store, { frames: immediateFrames });
    session.start();
    await vi.waitFor(() =>
      expect(store.get().posture).toEqual({ enforcedCount: 7, totalCount: 9 }),
    );
    await vi.waitFor(() => expect(store.get().machines).toHaveLength(1));
    expect(store.get()).toMatchObject({
      tabAccess: [{ tab: 'Settings', level: 'None' }],
      orvaneDnsEnabled: false,
      lockouts: [{ vmId: 'vm-1', employeeName: 'Alice Martin' }],
      machinesLoading: false,
    });
    const midnight = new Date(2026, 4, 6).toISOString();
    const now = new Date(2026, 4, 6, 14, 30, 0).toISOString();
    expect(service.requests).toContain(
      `/api/breaks/summary?fromUtc=${encodeURIComponent(midnight)}&toUtc=${encodeURIComponent(now)}`,
    );
    expect(service.requests).toContain('/api/security-violations?cleared=false');

    // A failing poll keeps what the last one said.
    lockoutAnswer = { status: 500, body: {} };
    await vi.advanceTimersByTimeAsync(LIST_POLL_MS);
    await vi.waitFor(() => expect(service.count('/api/security-violations')).toBe(2));
    expect(store.get().lockouts).toEqual([{ vmId: 'vm-1', employeeName: 'Alice Martin' }]);
    expect(service.count('/api/install-requests/pending')).toBe(2);
    expect(service.count('/api/breaks/summary')).toBe(1);

    await vi.advanceTimersByTimeAsync(BREAK_POLL_MS - LIST_POLL_MS);
    expect(service.count('/api/breaks/summary')).toBe(2);
    expect(service.count('/api/security-violations')).toBe(5);
    expect(service.count('/api/vms')).toBe(1);

    session.stop();
    await vi.advanceTimersByTimeAsync(BREAK_POLL_MS);
    expect(service.count('/api/breaks/summary')).toBe(2);
  });

  it('shows the live status, and "Reconnect" rebuilds the connection and reloads the machines', async () => {
    const service = fakeService({ '/api/vms': machines([vmItem()]) });
    session = new SignedInSession(store, { frames: immediateFrames });
    session.start();
    const first = await latestConnection(1);
    expect(store.get().liveStatus).toBe('connecting');
    first.finishStart();
    await vi.waitFor(() => expect(store.get().liveStatus).toBe('live'));

    first.handlers.get('VmStatusChanged')?.({ id: 'vm-1', status: 'Error' });
    await vi.waitFor(() => expect(store.get().machines[0]?.status).toBe('error'));

    first.reconnecting?.();
    expect(store.get().liveStatus).toBe('reconnecting');
    first.closed?.();
    expect(store.get().liveStatus).toBe('down');

    session.reconnect();
    expect(store.get()).toMatchObject({ liveStatus: 'connecting', reconnectCounter: 1 });
    const second = await latestConnection(2);
    expect(first.stops).toBe(1);
    expect(store.get().liveStatus).toBe('connecting');
    second.finishStart();
    await vi.waitFor(() => expect(store.get().liveStatus).toBe('live'));
    expect(service.count('/api/vms')).toBe(2);

    second.reconnected?.();
    await vi.waitFor(() => expect(service.count('/api/vms')).toBe(3));
    expect(service.count('/api/breaks/summary')).toBe(2);
  });

  it('keeps the last list and records the text and code of a failed machine load', async () => {
    let vmsAnswer: Answer = machines([vmItem()]);
    fakeService({ '/api/vms': () => vmsAnswer });
    session = new SignedInSession(store, { frames: immediateFrames });
    session.start();
    await vi.waitFor(() => expect(store.get().machines).toHaveLength(1));
    vmsAnswer = {
      status: 403,
      body: { message: 'Change your password first.', code: 'password_change_required' },
    };
    session.loadMachines();
    expect(store.get().machinesLoading).toBe(true);
    await vi.waitFor(() => expect(store.get().machinesLoading).toBe(false));
    expect(store.get().machinesError).toEqual({
      message: 'Change your password first.',
      code: 'password_change_required',
    });
    expect(store.get().machines).toHaveLength(1);
  });

  it('runs the desktop background work exactly while signed in', () => {
    fakeService({});
    const background = { start: vi.fn(), stop: vi.fn() };
    session = new SignedInSession(store, { frames: immediateFrames, background });
    session.start();
    expect(background.start).toHaveBeenCalledTimes(1);
    expect(background.stop).not.toHaveBeenCalled();
    session.stop();
    expect(background.stop).toHaveBeenCalledTimes(1);
  });
});
