/**
 * Save throughput of the desktop app against a curl baseline, on loopback.
 *
 *   npx tsx e2e/bench/sync-bench.ts [--hidden]   (ORVANE_HOST_BIN selects the host build)
 *
 * --hidden closes the window to the tray before saving, as the app mostly saves; otherwise the
 * window stays on screen, where without a GPU every repaint competes with the saving.
 *
 * For each case the demo service starts with no media, the host signs in through its page and
 * settles, then the case's files are added as pending and "Save now" is pressed; the time runs
 * until the service has receipts for all of them. The baseline fetches the same bytes with one
 * curl process into a folder and runs `sync`.
 */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'puppeteer-core';

import { startDemoService, type DemoService } from '../support/demoService';
import { Desktop, type HostProcess } from '../support/host';
import {
  hostCpuSeconds,
  processRss,
  processTree,
  treeCpuSeconds,
  type HostCpu,
} from './host-memory';
import { CERTS, ensureDemoCerts, repoRoot, ServiceClient, signInThroughPage } from './sync-support';
import type { MediaArchiveStatus } from '../../console/core/wire';

const MIB = 1024 * 1024;

interface Case {
  name: string;
  count: number;
  bytes: number;
}

// The demo service sizes only recordings on demand (--large-media); the small files therefore
// travel as recordings too. The host's write path is the same for both kinds.
// SYNC_BENCH_SCALE (0 < scale <= 1) shortens a run by sending fewer files of each case.
const HIDDEN = process.argv.includes('--hidden');
const SCALE = Math.min(1, Math.max(0.01, Number(process.env.SYNC_BENCH_SCALE ?? 1) || 1));
const CASES: Case[] = [
  { name: 'files of 200 KiB', count: Math.ceil(1000 * SCALE), bytes: 200 * 1024 },
  { name: 'recordings of 64 MiB', count: Math.ceil(10 * SCALE), bytes: 64 * MIB },
];

interface Measure {
  seconds: number;
  files: number;
  bytes: number;
  /** CPU seconds each program spent meanwhile. */
  cpu: Record<string, number>;
}

function rate(measure: Measure) {
  return {
    filesPerSecond: measure.files / measure.seconds,
    mbPerSecond: measure.bytes / MIB / measure.seconds,
  };
}

function emptySeed(folder: string): string {
  const seed = JSON.parse(readFileSync(join(repoRoot, 'demo-service/seed/demo.json'), 'utf8')) as {
    media: unknown[];
  };
  seed.media = [];
  const path = join(folder, 'seed.json');
  writeFileSync(path, JSON.stringify(seed));
  return path;
}

/**
 * Samples the peak resident memory of a process and its descendants. The tree is looked up once
 * a second and its members read every 50 ms, so that the sampling itself takes little of the
 * CPU the measured program needs.
 */
function peakRss(root: number): { peak: { main: number; total: number }; stop(): void } {
  const peak = { main: 0, total: 0 };
  let tree = processTree(root);
  let samples = 0;
  const sampler = setInterval(() => {
    if (++samples % 20 === 0) tree = processTree(root);
    // The root comes first in its tree.
    const sizes = tree.map(processRss);
    peak.main = Math.max(peak.main, sizes[0] ?? 0);
    peak.total = Math.max(
      peak.total,
      sizes.reduce((sum, size) => sum + size, 0),
    );
  }, 50);
  return { peak, stop: () => clearInterval(sampler) };
}

/** CPU seconds of this process's ended and reaped children, such as the baseline's curl. */
function childCpuSeconds(): number {
  const stat = readFileSync('/proc/self/stat', 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[13]) + Number(fields[14])) / 100;
}

async function baseline(
  client: ServiceClient,
  servicePid: number,
  paths: string[],
  work: string,
): Promise<Measure> {
  const curlCpuBefore = childCpuSeconds();
  const out = mkdtempSync(join(work, 'curl-'));
  const config = paths
    .map((path, n) => `url = "${client.baseUrl}${path}"\noutput = "${join(out, `file-${n}`)}"`)
    .join('\n');
  const configFile = join(work, 'curl.cfg');
  writeFileSync(
    configFile,
    `silent\nshow-error\nfail\ncacert = "${join(CERTS, 'ca.pem')}"\nheader = "Authorization: ${client.bearer}"\n${config}\n`,
  );
  const serviceCpu = treeCpuSeconds(servicePid);
  const started = process.hrtime.bigint();
  execFileSync('curl', ['--config', configFile]);
  const curlCpu = childCpuSeconds();
  execFileSync('sync');
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const cpu = {
    curl: curlCpu - curlCpuBefore,
    'demo service': treeCpuSeconds(servicePid) - serviceCpu,
  };
  const files = readdirSync(out);
  const bytes = files.reduce((sum, name) => sum + readFileSync(join(out, name)).length, 0);
  rmSync(out, { recursive: true, force: true });
  return { seconds, files: files.length, bytes, cpu };
}

async function pressSaveNow(page: Page): Promise<void> {
  const pressed = await page.evaluate(() => {
    const button = Array.from(document.querySelectorAll('button')).find(
      (candidate) => candidate.textContent?.trim() === 'Save now' && !candidate.disabled,
    );
    button?.click();
    return button !== undefined;
  });
  if (!pressed) throw new Error('no enabled "Save now" button');
}

async function throughHost(
  service: DemoService,
  client: ServiceClient,
  host: HostProcess,
  page: Page,
  entry: Case,
): Promise<{ measure: Measure; peak: { main: number; total: number } }> {
  const added = await service.control.addPendingMedia({ count: entry.count, kind: 'Recording' });
  const bytes = added.items.reduce((sum, item) => sum + (item.sizeBytes ?? 0), 0);
  const memory = peakRss(host.pid);
  const hostCpu = hostCpuSeconds(host.pid);
  const serviceCpu = treeCpuSeconds(service.pid);
  const started = process.hrtime.bigint();
  await pressSaveNow(page);
  // Polled gently: every status call costs the service a TLS handshake the baseline does not pay.
  const deadline = Date.now() + 30 * 60_000;
  for (;;) {
    const status = await client.json<MediaArchiveStatus>('/api/media-archive/status');
    const waiting = status.pendingRecordings + status.pendingScreenshotFiles;
    if (process.env.SYNC_BENCH_VERBOSE) {
      const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
      process.stderr.write(`  ${elapsed.toFixed(1)} s: ${waiting} waiting\n`);
    }
    if (waiting === 0) break;
    if (Date.now() > deadline) throw new Error(`${waiting} files still waiting after 30 minutes`);
    await new Promise((done) => setTimeout(done, 500));
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  memory.stop();
  const cpu = spentSince(hostCpu, hostCpuSeconds(host.pid));
  return {
    measure: {
      seconds,
      files: added.items.length,
      bytes,
      cpu: {
        'host process': cpu.hostProcess,
        'of it, archive writes': cpu.pooledThreads,
        'page renderer': cpu.renderers,
        'other web engine processes': cpu.otherProcesses,
        'demo service': treeCpuSeconds(service.pid) - serviceCpu,
      },
    },
    peak: memory.peak,
  };
}

function spentSince(before: HostCpu, after: HostCpu): HostCpu {
  return {
    hostProcess: after.hostProcess - before.hostProcess,
    pooledThreads: after.pooledThreads - before.pooledThreads,
    renderers: after.renderers - before.renderers,
    otherProcesses: after.otherProcesses - before.otherProcesses,
  };
}

function cpuPerFile(measure: Measure): string {
  return Object.entries(measure.cpu)
    .map(([program, seconds]) => `${program} ${((seconds * 1000) / measure.files).toFixed(1)} ms`)
    .join(', ');
}

// What an interrupted run must still stop: the service, the host and its display are detached.
const running = new Set<() => Promise<void>>();

for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.once(signal, () => {
    void Promise.allSettled([...running].map((stop) => stop())).then(() => process.exit(1));
  });
}

async function runCase(entry: Case, work: string): Promise<void> {
  const seed = emptySeed(work);
  const service = await startDemoService({
    http: false,
    args: ['--no-simulator', '--seed', seed, '--large-media', String(entry.bytes)],
  });
  running.add(service.stop);
  const folder = mkdtempSync(join(work, 'archive-'));
  const desktop = await Desktop.start({ archiveFolder: folder });
  const stopDesktop = () => desktop.stop();
  running.add(stopDesktop);
  try {
    const client = await ServiceClient.signIn(service.url);
    const host = await desktop.launch();
    const page = await host.page();
    await signInThroughPage(page);
    await page.waitForSelector('a[href="/recordings"]', { timeout: 60_000 });
    await page.click('a[href="/recordings"]');
    await page.waitForFunction(
      () =>
        document.body.innerText.includes('Waiting to be saved: 0 recordings') &&
        Array.from(document.querySelectorAll('button')).some(
          (button) => button.textContent?.trim() === 'Save now' && !button.disabled,
        ),
      { timeout: 60_000 },
    );

    if (HIDDEN) await desktop.closeWindow(await desktop.mainWindow());
    const { measure, peak } = await throughHost(service, client, host, page, entry);
    const paths = (await service.control.mediaItems()).items.map((item) => item.downloadPath);
    const base = await baseline(client, service.pid, paths, work);

    const ours = rate(measure);
    const theirs = rate(base);
    console.log(`\n${entry.count.toLocaleString('en-US')} ${entry.name}`);
    console.log(
      `  desktop app: ${measure.seconds.toFixed(2)} s, ${ours.filesPerSecond.toFixed(1)} files/s, ` +
        `${ours.mbPerSecond.toFixed(1)} MB/s`,
    );
    console.log(
      `  curl + sync: ${base.seconds.toFixed(2)} s, ${theirs.filesPerSecond.toFixed(1)} files/s, ` +
        `${theirs.mbPerSecond.toFixed(1)} MB/s`,
    );
    console.log(
      `  ratio: ${(ours.filesPerSecond / theirs.filesPerSecond).toFixed(2)} of baseline files/s, ` +
        `${(ours.mbPerSecond / theirs.mbPerSecond).toFixed(2)} of baseline MB/s`,
    );
    console.log(
      `  host peak RSS while saving: main process ${peak.main.toFixed(0)} MiB, ` +
        `with its web engine processes ${peak.total.toFixed(0)} MiB`,
    );
    console.log(`  CPU per file, desktop app: ${cpuPerFile(measure)}`);
    console.log(`  CPU per file, curl + sync: ${cpuPerFile(base)}`);
  } finally {
    await desktop.stop();
    await service.stop();
    running.delete(stopDesktop);
    running.delete(service.stop);
    rmSync(folder, { recursive: true, force: true });
  }
}

ensureDemoCerts();
const work = mkdtempSync(join(tmpdir(), 'orvane-sync-bench-'));
try {
  console.log(
    `Saving pending media through the desktop app (window ${HIDDEN ? 'hidden in the tray' : 'on screen'}) vs. curl + sync (1 MB = 1,048,576 bytes)`,
  );
  for (const entry of CASES) await runCase(entry, work);
} finally {
  rmSync(work, { recursive: true, force: true });
}
