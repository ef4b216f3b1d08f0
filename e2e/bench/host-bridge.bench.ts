// Raw-body throughput of the command bridge, from page script through the real host:
//   npx tsx e2e/bench/host-bridge.bench.ts        (ORVANE_HOST_BIN picks the binary)
// "transfer" sends the body to a JSON-only command, which the host refuses only after the whole
// body has arrived: the bridge alone. "write" is archive_write_file end to end (disk, fsync and
// SHA-256 included) from a typed array, "write Blob" the same from a Blob made beforehand, as the
// sync's downloads are. "single call" is the whole body as one base64 string in one QWebChannel
// message, the way a raw body would travel without the loopback upload endpoint. On a shared machine wall-clock
// speed follows the load; "MiB per CPU s" (CPU time of the host and its web engine processes,
// the sampler's own reads included) is the steadier figure.
import { mkdtempSync, rmSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'puppeteer-core';
import { callHost } from '../support/hostChannel';
import { Desktop, type HostProcess } from '../support/host';
import { peakRss, treeCpuSeconds, treeRss } from './host-memory';

const MiB = 1024 * 1024;
const SIZES = [1, 8, 64];

interface Timed {
  ms: number;
  answer: string;
}

function makeBody(page: Page, size: number): Promise<void> {
  return page.evaluate((length) => {
    const bytes = new Uint8Array(length);
    crypto.getRandomValues(bytes.subarray(0, Math.min(length, 65536)));
    for (let at = 65536; at < length; at += 65536)
      bytes.copyWithin(at, 0, Math.min(65536, length - at));
    const w = window as unknown as { benchBody: Uint8Array; benchBlob: Blob };
    w.benchBody = bytes;
    w.benchBlob = new Blob([bytes]);
  }, size);
}

function uploaded(page: Page, command: string, asBlob: boolean): Promise<Timed> {
  return page.evaluate(
    async (name, blob) => {
      const w = window as unknown as {
        benchBody: Uint8Array;
        benchBlob: Blob;
        orvaneBridge: { invoke: (c: string, p: unknown, o: unknown) => Promise<unknown> };
      };
      const started = performance.now();
      const answer = await w.orvaneBridge
        .invoke(name, blob ? w.benchBlob : w.benchBody, {
          headers: { 'x-archive-path': `bench/${w.benchBody.length}.bin` },
        })
        .then(JSON.stringify, String);
      return { ms: performance.now() - started, answer };
    },
    command,
    asBlob,
  );
}

/** The whole body in one QWebChannel call, spoken on the raw transport (after this the page reloads). */
async function singleCall(page: Page): Promise<Timed> {
  await callHost(page, 'rawUpload', []);
  return page.evaluate(async () => {
    const w = window as unknown as {
      benchBody: Uint8Array;
      __hostChannel: {
        send(message: Record<string, unknown>): Promise<unknown>;
        methods: Promise<Map<string, number>>;
      };
    };
    const method = (await w.__hostChannel.methods).get('call');
    const bytes = w.benchBody;
    const started = performance.now();
    let binary = '';
    for (let at = 0; at < bytes.length; at += 0x8000)
      binary += String.fromCharCode.apply(
        null,
        bytes.subarray(at, at + 0x8000) as unknown as number[],
      );
    // The host answers the message once it has parsed the arguments and run the command.
    const answer = await w.__hostChannel.send({
      type: 6,
      object: 'orvaneHost',
      method,
      args: ['single', 'device_name', JSON.stringify({ body: btoa(binary) })],
    });
    return { ms: performance.now() - started, answer: JSON.stringify(answer) };
  });
}

/**
 * The app's page, quietened: the console's animations and timers are stopped so that the CPU
 * figures are the bridge's. (tsx also keeps function names through a helper page script lacks.)
 */
async function appPage(host: HostProcess): Promise<Page> {
  const page = await host.page();
  await page.evaluate(`
    globalThis.__name = (f) => f;
    window.requestAnimationFrame = () => 0;
    const last = setTimeout(() => undefined, 0);
    for (let id = 0; id <= last; id++) { clearTimeout(id); clearInterval(id); }
    document.body.replaceChildren();
  `);
  await new Promise((done) => setTimeout(done, 1000));
  return page;
}

async function main(): Promise<void> {
  const desktop = await Desktop.start();
  const folder = mkdtempSync(join(tmpdir(), 'orvane-bench-'));
  try {
    const host = await desktop.launch();
    let page = await appPage(host);
    await page.evaluate(
      (f) =>
        (
          window as unknown as {
            orvaneBridge: { invoke: (c: string, p: unknown) => Promise<unknown> };
          }
        ).orvaneBridge.invoke('archive_set_folder', { folder: f }),
      folder,
    );
    console.log(
      `load average at start: ${loadavg()
        .map((n) => n.toFixed(1))
        .join(' ')} on ${cpus().length} CPUs`,
    );
    console.log(
      'size   | path        |   ms    |  MiB/s | peak RSS growth (MiB) | growth / body | CPU s (host tree) | MiB per CPU s',
    );
    for (const size of SIZES) {
      const bytes = size * MiB;
      await makeBody(page, bytes);
      const report = (label: string, timed: Timed, peak: number, base: number, cpu: number) => {
        const growth = peak - base;
        console.log(
          `${String(size).padStart(3)} MiB | ${label.padEnd(11)} | ${timed.ms.toFixed(0).padStart(7)} | ${(size / (timed.ms / 1000)).toFixed(1).padStart(6)} | ${growth.toFixed(0).padStart(21)} | ${(growth / size).toFixed(2).padStart(13)} | ${cpu.toFixed(2).padStart(17)} | ${(size / cpu).toFixed(1)}`,
        );
      };
      for (const [label, command, asBlob] of [
        ['transfer', 'device_name', false],
        ['write', 'archive_write_file', false],
        ['write Blob', 'archive_write_file', true],
      ] as const) {
        await new Promise((done) => setTimeout(done, 500));
        const base = treeRss(host.pid);
        const cpuBefore = treeCpuSeconds(host.pid);
        const { result, peak } = await peakRss(host.pid, () => uploaded(page, command, asBlob));
        const cpu = treeCpuSeconds(host.pid) - cpuBefore;
        const expected = label === 'transfer' ? 'device_name' : `"size":${bytes}`;
        if (!result.answer.includes(expected))
          throw new Error(`unexpected answer: ${result.answer}`);
        report(label, result, peak, base, cpu);
      }
      await new Promise((done) => setTimeout(done, 500));
      const base = treeRss(host.pid);
      const cpuBefore = treeCpuSeconds(host.pid);
      const { result, peak } = await peakRss(host.pid, () => singleCall(page));
      report('single call', result, peak, base, treeCpuSeconds(host.pid) - cpuBefore);
      await page.reload();
      page = await appPage(host);
    }
  } finally {
    await desktop.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

await main();
