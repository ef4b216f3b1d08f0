import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import type { PendingItem } from '../../console/core/wire';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const CERTS = path.join(repoRoot, 'build/certs');
const START_TIMEOUT_MS = 60_000;
const STOP_TIMEOUT_MS = 10_000;

export interface DemoServiceOptions {
  /** Port to listen on; 0 (a free port) for HTTP, 47444 for HTTPS unless given. */
  port?: number;
  /** Plain HTTP (the default); false serves HTTPS with the certificates in `build/certs`. */
  http?: boolean;
  /** Run the simulated agents (random status changes, breaks, captures); off by default so tests see the seed. */
  simulator?: boolean;
  /** Further command-line options, e.g. `['--machines', '500']` or `['--sim-seed', '7']`. */
  args?: string[];
}

export interface PendingMediaRequest {
  count?: number;
  kind?: 'Recording' | 'Screenshot';
  virtualMachineId?: string;
  capturedUtc?: string;
}

/** A media item as the test control lists it: the pending record and whether it was saved. */
export interface TestMediaItem extends PendingItem {
  savedUtc?: string | null;
  savedDevice?: string | null;
}

/** Typed helpers for the service's test-only control calls under `/api/_test/`. */
export interface DemoControl {
  /** Sends any hub event to every administrator connection. */
  hubEvent(target: string, ...args: unknown[]): Promise<{ delivered: number }>;
  /** Drops every hub connection abruptly; clients reconnect by themselves. */
  dropHubConnections(): Promise<{ dropped: number }>;
  /** Stops the hub until `startHub`: negotiation is refused, connections end (abruptly, or with a close message). */
  stopHub(mode?: 'abrupt' | 'close'): Promise<{ closed: number }>;
  startHub(): Promise<void>;
  hubConnections(): Promise<{ count: number; running: boolean }>;
  /** Emits `perSecond` VmStatusChanged events a second for `seconds` seconds. */
  statusBurst(perSecond: number, seconds: number, wait?: boolean): Promise<{ sent: number }>;
  /** Changes a machine's status in the service and announces it. */
  setMachineStatus(vmId: string, status: string): Promise<void>;
  startBreak(vmId: string, plannedSeconds?: number): Promise<void>;
  endBreak(vmId: string): Promise<void>;
  /** Ends every session of an administrator (their refresh cookies stop working). */
  revokeRefreshTokens(email: string): Promise<{ revoked: number }>;
  /** Makes every access token issued so far invalid (calls answer 401 until the console refreshes). */
  invalidateAccessTokens(): Promise<void>;
  resetSignInLimits(): Promise<void>;
  addPendingMedia(request?: PendingMediaRequest): Promise<{ items: TestMediaItem[] }>;
  mediaItems(): Promise<{ items: TestMediaItem[] }>;
  /** Makes the next `count` media downloads stop half-way. */
  shortDownloads(count: number): Promise<void>;
  /** Makes the service refuse the next `count` receipt items. */
  refuseReceipts(count: number): Promise<void>;
  serverSpace(space: {
    freeBytes?: number | null;
    totalBytes?: number;
    intakePaused?: boolean;
  }): Promise<unknown>;
  /** Answers 503 to every service call for `seconds` seconds (0 ends it). */
  outage(seconds: number): Promise<void>;
}

export interface DemoService {
  url: string;
  /** The service's process; its descendants are the service too. */
  pid: number;
  stop(): Promise<void>;
  control: DemoControl;
}

function requester(baseUrl: string) {
  const secure = baseUrl.startsWith('https:');
  const ca = secure ? readFileSync(path.join(CERTS, 'ca.pem')) : undefined;
  return (method: 'GET' | 'POST', route: string, body?: unknown): Promise<unknown> =>
    new Promise((resolve, reject) => {
      const payload = body === undefined ? undefined : JSON.stringify(body);
      const url = new URL(route, baseUrl);
      const options = {
        method,
        headers: payload
          ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(payload) }
          : {},
        ...(ca ? { ca } : {}),
      };
      const request = (secure ? https : http).request(url, options, (response) => {
        const chunks: Buffer[] = [];
        response.on('data', (chunk: Buffer) => chunks.push(chunk));
        response.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          const status = response.statusCode ?? 0;
          if (status < 200 || status > 299) {
            reject(new Error(`${method} ${route} answered ${status}: ${text}`));
            return;
          }
          resolve(text ? (JSON.parse(text) as unknown) : undefined);
        });
      });
      request.on('error', reject);
      if (payload) request.write(payload);
      request.end();
    });
}

function controlFor(baseUrl: string): DemoControl {
  const call = requester(baseUrl);
  const post = <T>(route: string, body: unknown = {}) => call('POST', route, body) as Promise<T>;
  const get = <T>(route: string) => call('GET', route) as Promise<T>;
  return {
    hubEvent: (target, ...args) => post('/api/_test/hub/event', { target, arguments: args }),
    dropHubConnections: () => post('/api/_test/hub/drop'),
    stopHub: (mode = 'abrupt') => post('/api/_test/hub/stop', { mode }),
    startHub: () => post('/api/_test/hub/start'),
    hubConnections: () => get('/api/_test/hub/connections'),
    statusBurst: (perSecond, seconds, wait = false) =>
      post('/api/_test/hub/burst', { perSecond, seconds, wait }),
    setMachineStatus: (vmId, status) =>
      post(`/api/_test/vms/${encodeURIComponent(vmId)}/status`, { status }),
    startBreak: (vmId, plannedSeconds = 900) =>
      post('/api/_test/breaks', { virtualMachineId: vmId, action: 'start', plannedSeconds }),
    endBreak: (vmId) => post('/api/_test/breaks', { virtualMachineId: vmId, action: 'end' }),
    revokeRefreshTokens: (email) => post('/api/_test/accounts/revoke-refresh', { email }),
    invalidateAccessTokens: () => post('/api/_test/tokens/invalidate'),
    resetSignInLimits: () => post('/api/_test/sign-in-limits/reset'),
    addPendingMedia: (request = {}) => post('/api/_test/media/pending', request),
    mediaItems: () => get('/api/_test/media/items'),
    shortDownloads: (count) => post('/api/_test/media/short-downloads', { count }),
    refuseReceipts: (count) => post('/api/_test/media/refuse-receipts', { count }),
    serverSpace: (space) => post('/api/_test/media/server', space),
    outage: (seconds) => post('/api/_test/outage', { seconds }),
  };
}

function waitForExit(child: ChildProcess, ms: number): Promise<boolean> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), ms);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve(true);
    });
  });
}

/** Starts the real demo service (with test control) on 127.0.0.1 and waits until it listens. */
export async function startDemoService(options: DemoServiceOptions = {}): Promise<DemoService> {
  const plain = options.http ?? true;
  const port = options.port ?? (plain ? 0 : 47444);
  if (!plain && !existsSync(path.join(CERTS, 'server.pem'))) {
    // Made once; later runs keep the CA that host builds were made to trust.
    execFileSync(path.join(repoRoot, 'scripts/demo-certs.sh'), [CERTS], { stdio: 'ignore' });
  }
  const args = [
    path.join(repoRoot, 'node_modules/.bin/tsx'),
    'demo-service/src/main.ts',
    '--port',
    String(port),
    '--test-control',
    ...(plain ? ['--http'] : ['--certs', CERTS]),
    ...(options.simulator ? [] : ['--no-simulator']),
    ...(options.args ?? []),
  ];
  const child = spawn(process.execPath, args, {
    cwd: repoRoot,
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`demo service did not start:\n${output}`)),
      START_TIMEOUT_MS,
    );
    const onData = (chunk: Buffer) => {
      output += chunk.toString('utf8');
      const match = /listening on (\S+)/.exec(output);
      if (match?.[1]) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    };
    child.stdout?.on('data', onData);
    child.stderr?.on('data', onData);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`demo service exited (${String(code)}) before listening:\n${output}`));
    });
  });
  const pid = child.pid;
  if (pid === undefined) throw new Error('the demo service has no process id');
  // Keep draining the pipes so that the service never blocks on a full one.
  child.stdout?.resume();
  child.stderr?.resume();

  const signalGroup = (signal: NodeJS.Signals) => {
    try {
      if (child.pid !== undefined) process.kill(-child.pid, signal);
    } catch {
      // Already gone.
    }
  };
  let stopped: Promise<void> | null = null;
  return {
    url,
    pid,
    control: controlFor(url),
    stop: () => {
      stopped ??= (async () => {
        signalGroup('SIGTERM');
        if (!(await waitForExit(child, STOP_TIMEOUT_MS))) {
          signalGroup('SIGKILL');
          await waitForExit(child, STOP_TIMEOUT_MS);
        }
      })();
      return stopped;
    },
  };
}
