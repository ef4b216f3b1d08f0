import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import type { IncomingMessage } from 'node:http';
import https from 'node:https';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { Fleet } from '../src/fleet/fleet.js';
import { PresenceFeed } from '../src/hub/presenceFeed.js';
import { MediaContent } from '../src/media/mediaContent.js';
import { MediaStore } from '../src/media/mediaStore.js';
import { parseArgs, repoRoot, UsageError } from '../src/options.js';
import { buildFleetData } from '../src/seed/buildState.js';
import { readSeedFile } from '../src/seed/seedFile.js';
import { Random } from '../src/simulator/random.js';
import { Simulator } from '../src/simulator/simulator.js';
import { ADMIN, api, signIn, startTestServer } from './support.js';

const certs = mkdtempSync(path.join(tmpdir(), 'orvane-certs-'));
afterAll(() => rmSync(certs, { recursive: true, force: true }));

describe('command line', () => {
  it('reads every option', () => {
    const options = parseArgs([
      '--port',
      '0',
      '--http',
      '--seed',
      'x.json',
      '--machines',
      '500',
      '--no-simulator',
      '--sim-seed',
      '7',
      '--certs',
      'c',
      '--test-control',
      '--console-dir',
      'd',
      '--large-media',
      '1048576',
    ]);
    expect(options).toMatchObject({
      port: 0,
      http: true,
      machines: 500,
      simulator: false,
      simSeed: 7,
      testControl: true,
      largeMediaBytes: 1048576,
      seedFile: path.resolve('x.json'),
      certsDir: path.resolve('c'),
      consoleDir: path.resolve('d'),
    });
  });

  it.each([
    [[]],
    [['--port']],
    [['--port', 'x']],
    [['--port', '0', '--machines', '10001']],
    [['--port', '0', '--bogus']],
  ])('refuses %j', (args) => {
    expect(() => parseArgs(args)).toThrow(UsageError);
  });

  it('prints the listening line and stops on SIGTERM', async () => {
    const child = spawn(
      process.execPath,
      [
        path.join(repoRoot, 'node_modules/.bin/tsx'),
        'demo-service/src/main.ts',
        '--port',
        '0',
        '--http',
        '--no-simulator',
      ],
      { cwd: repoRoot, stdio: ['ignore', 'pipe', 'pipe'] },
    );
    let output = '';
    const url = await new Promise<string>((resolve, reject) => {
      child.stdout.on('data', (chunk: Buffer) => {
        output += chunk.toString();
        const match = /^listening on (http:\/\/127\.0\.0\.1:\d+)$/m.exec(output);
        if (match?.[1]) resolve(match[1]);
      });
      child.once('exit', () => reject(new Error(output)));
    });
    expect((await fetch(`${url}/api/auth/sso/connections`)).status).toBe(200);
    const exited = new Promise<number | null>((resolve) =>
      child.once('exit', (code) => resolve(code)),
    );
    child.kill('SIGTERM');
    expect(await exited).toBe(0);
  });
});

describe('seed file', () => {
  it('replaces the demo data with the given file and refuses a malformed one', async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'orvane-seed-'));
    try {
      const seed = {
        administrators: [
          {
            id: 'a1',
            email: 'only@x.test',
            displayName: 'Only One',
            role: 'Administrator',
            password: 'Seed-Pass-1',
            createdDaysAgo: 1,
          },
        ],
        employees: [],
        ssoConnections: [],
        machines: [],
        securityViolations: [],
        maintenance: [],
        installRequests: [],
        fileTransferRequests: [],
        breaks: [],
        media: [],
      };
      const good = path.join(folder, 'good.json');
      writeFileSync(good, JSON.stringify(seed));
      const server = await startTestServer({ seedFile: good });
      try {
        const login = await api(server, '/api/auth/login', {
          body: { email: 'only@x.test', password: 'Seed-Pass-1', totpCode: null },
        });
        const { accessToken } = (await login.json()) as { accessToken: string };
        const page = (await (
          await api(server, '/api/vms?page=1&pageSize=200', { token: accessToken })
        ).json()) as {
          totalCount: number;
        };
        expect(page.totalCount).toBe(0);
        expect(
          (
            await api(server, '/api/auth/login', {
              body: { email: ADMIN, password: 'DemoPass-2026' },
            })
          ).status,
        ).toBe(401);
      } finally {
        await server.close();
      }
      const bad = path.join(folder, 'bad.json');
      writeFileSync(bad, JSON.stringify({ ...seed, machines: 'none' }));
      await expect(startTestServer({ seedFile: bad })).rejects.toThrow(/"machines" must be a list/);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('HTTPS', () => {
  it('serves with the demo certificates and marks the refresh cookie SameSite=None; Secure', async () => {
    execFileSync(path.join(repoRoot, 'scripts/demo-certs.sh'), [certs], { stdio: 'ignore' });
    const server = await startTestServer({ http: false, certsDir: certs });
    try {
      expect(server.url).toMatch(/^https:\/\/127\.0\.0\.1:\d+$/);
      const body = JSON.stringify({ email: ADMIN, password: 'DemoPass-2026', totpCode: null });
      const answer = await new Promise<IncomingMessage>((resolve, reject) => {
        const request = https.request(
          `${server.url}/api/auth/login`,
          {
            method: 'POST',
            headers: {
              'Content-Type': 'application/json',
              'Content-Length': Buffer.byteLength(body),
            },
            ca: readFileSync(path.join(certs, 'ca.pem')),
          },
          resolve,
        );
        request.on('error', reject);
        request.end(body);
      });
      answer.resume();
      expect(answer.statusCode).toBe(200);
      const cookie =
        (answer.headers['set-cookie'] ?? []).find((c) => c.startsWith('orvane_refresh=')) ?? '';
      expect(cookie).toMatch(/SameSite=None/);
      expect(cookie).toMatch(/Secure/);
      expect(cookie).toMatch(/HttpOnly/);
    } finally {
      await server.close();
    }
  });
});

describe('simulator', () => {
  async function run(seed: number, steps: number): Promise<string[]> {
    const file = await readSeedFile(path.join(repoRoot, 'demo-service/seed/demo.json'));
    const presence = new PresenceFeed();
    const events: string[] = [];
    presence.subscribe((target, payload) => events.push(`${target} ${JSON.stringify(payload)}`));
    const now = Date.parse('2025-01-31T09:00:00Z');
    const fleet = new Fleet(buildFleetData(file, now, null), presence);
    const media = new MediaStore(new MediaContent(null), {
      totalBytes: 1,
      otherBytes: 0,
      freeBytesOverride: null,
      intakePaused: false,
    });
    const simulator = new Simulator(fleet, media, new Random(seed), 1000);
    for (let i = 0; i < steps; i += 1) simulator.step(now + i * 15_000);
    return [...events, ...media.all().map((m) => m.key)];
  }

  it('repeats exactly under the same seed and differs under another', async () => {
    const first = await run(11, 40);
    expect(first.length).toBeGreaterThan(20);
    expect(await run(11, 40)).toEqual(first);
    expect(await run(12, 40)).not.toEqual(first);
  });

  it('announces a break that runs over once', async () => {
    const server = await startTestServer();
    try {
      const fleet = server.context.fleet;
      const heard: string[] = [];
      server.context.presence.subscribe((target, payload) =>
        heard.push(`${target}:${(payload as { kind?: string }).kind}`),
      );
      const now = Date.now();
      fleet.startBreak('vm-24', 60, now);
      expect(fleet.announceOverstays(now + 30_000)).toBe(0);
      expect(fleet.announceOverstays(now + 61_000)).toBe(1);
      expect(fleet.announceOverstays(now + 120_000)).toBe(0);
      fleet.endBreak('vm-24', now + 130_000);
      expect(heard).toEqual([
        'BreakChanged:Started',
        'BreakChanged:Overstay',
        'BreakChanged:Ended',
      ]);
      const session = await signIn(server, ADMIN);
      expect((await api(server, '/api/breaks/summary', { token: session.token })).status).toBe(200);
    } finally {
      await server.close();
    }
  });
});
