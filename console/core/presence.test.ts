import { setAccessToken } from './api';
import { openPresenceFeed, type LiveStatus, type PresenceHandlers } from './presence';

/** Stands in for the protocol client's connection: the test plays the server's part. */
class FakeHubConnection {
  static built: FakeHubConnection[] = [];
  keepAliveIntervalInMilliseconds = 0;
  serverTimeoutInMilliseconds = 0;
  readonly handlers = new Map<string, (payload: unknown) => void>();
  readonly calls: string[] = [];
  reconnecting: (() => void) | null = null;
  reconnected: (() => void) | null = null;
  closed: (() => void) | null = null;
  stops = 0;
  private settle: { resolve: () => void; reject: (error: Error) => void } | null = null;

  constructor(
    readonly url: string,
    readonly options: { accessTokenFactory: () => string },
    readonly retryDelays: number[],
  ) {
    FakeHubConnection.built.push(this);
  }

  on(name: string, handler: (payload: unknown) => void) {
    this.calls.push(`on ${name}`);
    this.handlers.set(name, handler);
  }
  onreconnecting(callback: () => void) {
    this.calls.push('onreconnecting');
    this.reconnecting = callback;
  }
  onreconnected(callback: () => void) {
    this.calls.push('onreconnected');
    this.reconnected = callback;
  }
  onclose(callback: () => void) {
    this.calls.push('onclose');
    this.closed = callback;
  }
  start() {
    this.calls.push('start');
    return new Promise<void>((resolve, reject) => (this.settle = { resolve, reject }));
  }
  stop() {
    this.stops += 1;
    return Promise.resolve();
  }
  finishStart(error?: Error) {
    if (error) this.settle?.reject(error);
    else this.settle?.resolve();
  }
}

vi.mock('@microsoft/signalr', () => {
  class HubConnectionBuilder {
    private url = '';
    private options = { accessTokenFactory: () => '' };
    private delays: number[] = [];
    withUrl(url: string, options: { accessTokenFactory: () => string }) {
      this.url = url;
      this.options = options;
      return this;
    }
    withAutomaticReconnect(delays: number[]) {
      this.delays = delays;
      return this;
    }
    configureLogging() {
      return this;
    }
    build() {
      return new FakeHubConnection(this.url, this.options, this.delays);
    }
  }
  return { HubConnectionBuilder, LogLevel: { None: 6 } };
});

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

async function builtConnection(): Promise<FakeHubConnection> {
  await vi.waitFor(() => expect(FakeHubConnection.built).toHaveLength(1));
  const connection = FakeHubConnection.built[0];
  if (!connection) throw new Error('no connection');
  return connection;
}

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
