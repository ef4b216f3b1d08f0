import * as signalR from '@microsoft/signalr';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import WebSocket from 'ws';
import type { RunningServer } from '../src/server.js';
import { ADMIN, api, EMPLOYEE, PASSWORD, signIn, startTestServer } from './support.js';

let server: RunningServer;
let token: string;
const open: signalR.HubConnection[] = [];

beforeAll(async () => {
  server = await startTestServer({ keepAliveMs: 300 });
  token = (await signIn(server, ADMIN)).token;
});
afterEach(async () => {
  await Promise.all(open.splice(0).map((c) => c.stop()));
  server.context.hub.start();
});
afterAll(() => server.close());

function connection(accessToken = token): signalR.HubConnection {
  const built = new signalR.HubConnectionBuilder()
    .withUrl(`${server.url}/hubs/monitor`, { accessTokenFactory: () => accessToken })
    .withAutomaticReconnect()
    .configureLogging(signalR.LogLevel.None)
    .build();
  open.push(built);
  return built;
}

function nextEvent<T>(hub: signalR.HubConnection, name: string): Promise<T> {
  return new Promise((resolve) => {
    const handler = (payload: T) => {
      hub.off(name, handler);
      resolve(payload);
    };
    hub.on(name, handler);
  });
}

function when(register: (done: () => void) => void): Promise<void> {
  return new Promise((resolve) => register(resolve));
}

describe('negotiation', () => {
  it('answers a connection token and the WebSocket text transport', async () => {
    const answer = await api(server, '/hubs/monitor/negotiate?negotiateVersion=1', {
      method: 'POST',
      token,
    });
    const body = (await answer.json()) as Record<string, unknown>;
    expect(body).toMatchObject({
      negotiateVersion: 1,
      availableTransports: [{ transport: 'WebSockets', transferFormats: ['Text'] }],
    });
    expect(typeof body.connectionId).toBe('string');
    expect(typeof body.connectionToken).toBe('string');
  });

  it('refuses a missing, invalid or employee token with 401', async () => {
    const employee = await api(server, '/api/employee/auth/login', {
      body: { email: EMPLOYEE, password: PASSWORD },
    });
    const employeeToken = ((await employee.json()) as { accessToken: string }).accessToken;
    for (const bearer of [undefined, 'garbage', employeeToken]) {
      const answer = await api(server, '/hubs/monitor/negotiate?negotiateVersion=1', {
        method: 'POST',
        token: bearer,
      });
      expect(answer.status).toBe(401);
    }
    await expect(connection('garbage').start()).rejects.toThrow();
  });
});

describe('presence connection with the real SignalR client', () => {
  it('connects and receives state changes as presence events', async () => {
    const hub = connection();
    await hub.start();
    expect(hub.state).toBe(signalR.HubConnectionState.Connected);

    const status = nextEvent<{ id: string; status: string }>(hub, 'VmStatusChanged');
    await api(server, '/api/_test/vms/vm-3/status', { body: { status: 'Offline' } });
    expect(await status).toMatchObject({ id: 'vm-3', status: 'Offline' });

    const started = nextEvent<{ kind: string; virtualMachineId: string; who: string }>(
      hub,
      'BreakChanged',
    );
    await api(server, '/api/_test/breaks', {
      body: { virtualMachineId: 'vm-20', action: 'start', plannedSeconds: 600 },
    });
    expect(await started).toMatchObject({
      kind: 'Started',
      virtualMachineId: 'vm-20',
      who: 'Tariq Nguyen',
    });

    const mismatch = nextEvent<{ id: string; mismatchedTailscaleVerdict: string }>(
      hub,
      'VmTailscaleMismatch',
    );
    await api(server, '/api/_test/hub/event', {
      body: {
        target: 'VmTailscaleMismatch',
        arguments: [{ id: 'vm-24', mismatchedTailscaleVerdict: 'Mismatch' }],
      },
    });
    expect(await mismatch).toEqual({ id: 'vm-24', mismatchedTailscaleVerdict: 'Mismatch' });
  });

  it('completes invocations with a result, and unknown methods with an error', async () => {
    const hub = connection();
    await hub.start();
    const time = await hub.invoke<string>('GetServerTime');
    expect(Math.abs(Date.parse(time) - Date.now())).toBeLessThan(10_000);
    await expect(hub.invoke('NoSuchMethod', 1)).rejects.toThrow(
      /Unknown hub method 'NoSuchMethod'/,
    );
  });

  it('reconnects after the service drops the connection and keeps delivering events', async () => {
    const hub = connection();
    await hub.start();
    const reconnecting = when((done) => hub.onreconnecting(() => done()));
    const reconnected = when((done) => hub.onreconnected(() => done()));
    const dropped = await api(server, '/api/_test/hub/drop', { body: {} });
    expect(((await dropped.json()) as { dropped: number }).dropped).toBeGreaterThanOrEqual(1);
    await reconnecting;
    await reconnected;
    expect(hub.state).toBe(signalR.HubConnectionState.Connected);
    const status = nextEvent<{ id: string }>(hub, 'VmStatusChanged');
    await api(server, '/api/_test/vms/vm-4/status', { body: { status: 'Error' } });
    expect((await status).id).toBe('vm-4');
  });

  it('closes for good when the hub stops, and accepts connections again once started', async () => {
    const hub = connection();
    await hub.start();
    const closed = when((done) => hub.onclose(() => done()));
    await api(server, '/api/_test/hub/stop', { body: { mode: 'close' } });
    await closed;
    expect(hub.state).toBe(signalR.HubConnectionState.Disconnected);
    const refused = await api(server, '/hubs/monitor/negotiate?negotiateVersion=1', {
      method: 'POST',
      token,
    });
    expect(refused.status).toBe(503);
    await api(server, '/api/_test/hub/start', { body: {} });
    const again = connection();
    await again.start();
    expect(again.state).toBe(signalR.HubConnectionState.Connected);
  });
});

describe('wire protocol', () => {
  async function rawSocket(): Promise<{ socket: WebSocket; frames: string[] }> {
    const answer = await api(server, '/hubs/monitor/negotiate?negotiateVersion=1', {
      method: 'POST',
      token,
    });
    const { connectionToken } = (await answer.json()) as { connectionToken: string };
    const url = `${server.url.replace('http', 'ws')}/hubs/monitor?id=${connectionToken}&access_token=${token}`;
    const socket = new WebSocket(url);
    const frames: string[] = [];
    socket.on('message', (data) => frames.push(String(data)));
    await new Promise((resolve, reject) => {
      socket.once('open', resolve);
      socket.once('error', reject);
    });
    return { socket, frames };
  }

  async function until(check: () => boolean): Promise<void> {
    for (let i = 0; i < 100 && !check(); i += 1) await new Promise((r) => setTimeout(r, 50));
    expect(check()).toBe(true);
  }

  it('answers the handshake with an empty record and then pings on the keep-alive interval', async () => {
    const { socket, frames } = await rawSocket();
    socket.send('{"protocol":"json","version":1}\u001e');
    await until(() => frames.includes('{}\u001e'));
    await until(() => frames.some((f) => f.includes('{"type":6}\u001e')));
    socket.send(
      '{"type":1,"invocationId":"7","target":"GetServerTime","arguments":[]}\u001e{"type":6}\u001e',
    );
    await until(() =>
      frames.some((f) => f.includes('"type":3') && f.includes('"invocationId":"7"')),
    );
    socket.close();
  });

  it('drops a client that stays silent past the client time-out', async () => {
    const quiet = await startTestServer({ keepAliveMs: 100, clientTimeoutMs: 500 });
    try {
      const session = await signIn(quiet, ADMIN);
      const answer = await api(quiet, '/hubs/monitor/negotiate?negotiateVersion=1', {
        method: 'POST',
        token: session.token,
      });
      const { connectionToken } = (await answer.json()) as { connectionToken: string };
      const socket = new WebSocket(
        `${quiet.url.replace('http', 'ws')}/hubs/monitor?id=${connectionToken}&access_token=${session.token}`,
      );
      const closed = new Promise((resolve) => socket.once('close', resolve));
      await new Promise((resolve) => socket.once('open', resolve));
      socket.send('{"protocol":"json","version":1}\u001e');
      const started = Date.now();
      await closed;
      expect(Date.now() - started).toBeGreaterThanOrEqual(400);
    } finally {
      await quiet.close();
    }
  });

  it('refuses an unsupported protocol in the handshake', async () => {
    const { socket, frames } = await rawSocket();
    const closed = new Promise((resolve) => socket.once('close', resolve));
    socket.send('{"protocol":"messagepack","version":1}\u001e');
    await closed;
    expect(frames.join('')).toMatch(/"error":"The protocol 'messagepack'/);
  });

  it('refuses a WebSocket without a negotiated connection', async () => {
    const socket = new WebSocket(
      `${server.url.replace('http', 'ws')}/hubs/monitor?id=unknown&access_token=${token}`,
    );
    const status = await new Promise<number>((resolve) => {
      socket.once('unexpected-response', (_request, response) => resolve(response.statusCode ?? 0));
      socket.once('open', () => resolve(101));
    });
    expect(status).toBe(404);
  });
});
