/** Test double of the hub protocol client: the test plays the server's part. */
export class FakeHubConnection {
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
  // Like the real client, stopping reports the close.
  stop() {
    this.stops += 1;
    this.closed?.();
    return Promise.resolve();
  }
  finishStart(error?: Error) {
    if (error) this.settle?.reject(error);
    else this.settle?.resolve();
  }
}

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

/** Use as `vi.mock('@microsoft/signalr', async () => (await import('./presenceTesting')).fakeSignalR)`. */
export const fakeSignalR = { HubConnectionBuilder, LogLevel: { None: 6 } };

/** The connection built last, once the feed has loaded the client and built it. */
export async function latestConnection(count = 1): Promise<FakeHubConnection> {
  await vi.waitFor(() => expect(FakeHubConnection.built.length).toBeGreaterThanOrEqual(count));
  const connection = FakeHubConnection.built.at(-1);
  if (!connection) throw new Error('no hub connection was built');
  return connection;
}
