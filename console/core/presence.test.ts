import { setAccessToken } from './api';
import { FakeHubConnection, latestConnection } from './presenceTesting';
import { openPresenceFeed, type LiveStatus, type PresenceHandlers } from './presence';

vi.mock('@microsoft/signalr', async () => (await import('./presenceTesting')).fakeSignalR);

function feed() {
  const statuses: LiveStatus[] = [];
  const handlers = {
    onLiveStatus: (status: LiveStatus) => statuses.push(status),
    onReconnected: vi.fn(),
    onVmStatusChanged: vi.fn(),
    onBreakChanged: vi.fn(),
    onVmTailscaleMismatch: vi.fn(),
  } satisfies PresenceHandlers;
  return { statuses, handlers, presence: openPresenceFeed(handlers) };
}

const builtConnection = () => latestConnection();

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('presence connection', () => {
  beforeEach(() => {
    FakeHubConnection.built = [];
    setAccessToken(null);
  });

  it('builds the hub connection with the shared settings and subscribes before starting', async () => {
    feed();
    const connection = await builtConnection();
    expect(connection.url).toMatch(/\/hubs\/monitor$/);
    expect(connection.retryDelays).toEqual([0, 2000, 10000, 30000]);
    expect(connection.keepAliveIntervalInMilliseconds).toBe(15000);
    expect(connection.serverTimeoutInMilliseconds).toBe(30000);
    expect(connection.options.accessTokenFactory()).toBe('');
    setAccessToken('token-1');
    expect(connection.options.accessTokenFactory()).toBe('token-1');
    expect(connection.calls.at(-1)).toBe('start');
    expect(connection.calls).toEqual(
      expect.arrayContaining([
        'on VmStatusChanged',
        'on BreakChanged',
        'on VmTailscaleMismatch',
        'onclose',
      ]),
    );
  });

  it('goes connecting → live → reconnecting → live, and reports the reconnect', async () => {
    const { statuses, handlers } = feed();
    const connection = await builtConnection();
    connection.finishStart();
    await settled();
    connection.reconnecting?.();
    connection.reconnected?.();
    expect(statuses).toEqual(['connecting', 'live', 'reconnecting', 'live']);
    expect(handlers.onReconnected).toHaveBeenCalledTimes(1);
  });

  it('passes hub events to their handlers', async () => {
    const { handlers } = feed();
    const connection = await builtConnection();
    connection.finishStart();
    await settled();
    connection.handlers.get('VmStatusChanged')?.({ id: 'vm-1', status: 'Error' });
    connection.handlers.get('BreakChanged')?.({ kind: 'Ended' });
    expect(handlers.onVmStatusChanged).toHaveBeenCalledWith({ id: 'vm-1', status: 'Error' });
    expect(handlers.onBreakChanged).toHaveBeenCalledWith({ kind: 'Ended' });
  });

  it('is down when the reconnect gives up, and when the start fails', async () => {
    const first = feed();
    const connection = await builtConnection();
    connection.finishStart();
    await settled();
    connection.reconnecting?.();
    connection.closed?.();
    expect(first.statuses).toEqual(['connecting', 'live', 'reconnecting', 'down']);

    FakeHubConnection.built = [];
    const second = feed();
    (await builtConnection()).finishStart(new Error('refused'));
    await settled();
    expect(second.statuses).toEqual(['connecting', 'down']);
  });

  it('stops a connection whose start finishes after the feed was stopped, and reports nothing more', async () => {
    const { statuses, presence } = feed();
    const connection = await builtConnection();
    presence.stop();
    const stopsAtStop = connection.stops;
    connection.finishStart();
    await settled();
    connection.closed?.();
    expect(connection.stops).toBeGreaterThan(stopsAtStop);
    expect(statuses).toEqual(['connecting']);
  });
});
