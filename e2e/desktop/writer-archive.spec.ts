import { expect, test } from '@playwright/test';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'puppeteer-core';
import ts from 'typescript';
import { Desktop, type HostProcess } from '../support/host';

const archiveClientFolder = resolve(
  dirname(fileURLToPath(import.meta.url)),
  '../../console/archive',
);

/**
 * The console's own desktop archive client, compiled from its source and installed in the page
 * as `window.archiveClient`, so that failures reach the test in the console's wording.
 */
function archiveClientScript(): string {
  const factory = (file: string) => {
    const source = readFileSync(join(archiveClientFolder, file), 'utf8');
    const { outputText } = ts.transpileModule(source, {
      compilerOptions: {
        module: ts.ModuleKind.CommonJS,
        target: ts.ScriptTarget.ES2022,
        esModuleInterop: true,
      },
    });
    return `function (exports, require, module) {\n${outputText}\n}`;
  };
  return `(() => {
    const factories = {
      './vendor': ${factory('vendor.ts')},
      './desktopArchive': ${factory('desktopArchive.ts')},
    };
    const cache = {};
    const require = (name) => {
      if (!cache[name]) {
        const module = { exports: {} };
        cache[name] = module;
        factories[name](module.exports, require, module);
      }
      return cache[name].exports;
    };
    window.archiveClient = require('./desktopArchive').desktopArchive;
  })()`;
}

type Outcome = { ok: true; value: unknown } | { ok: false; error: string };

interface WriteResult {
  size: number;
  sha256: string;
  path: string;
}

declare global {
  interface Window {
    archiveClient: {
      writeFile(path: string, bytes: Uint8Array): Promise<WriteResult>;
      getFolder(): Promise<string | null>;
      freeSpace(): Promise<number>;
    };
    orvaneBridge: {
      invoke: (command: string, payload?: unknown, options?: unknown) => Promise<unknown>;
    };
    writeLoop: { finished: number };
  }
}

/** Bytes derived from a seed, made on both sides so that only the seed crosses DevTools. */
function bodyOf(seed: number, length: number): Buffer {
  const bytes = Buffer.alloc(length);
  for (let i = 0; i < length; i++) bytes[i] = (i * 31 + seed * 7 + (i >> 10)) & 0xff;
  return bytes;
}

function clientWrite(page: Page, path: string, seed: number, length: number): Promise<Outcome> {
  return page.evaluate(
    async (relative, bodySeed, size) => {
      const bytes = new Uint8Array(size);
      for (let i = 0; i < size; i++) bytes[i] = (i * 31 + bodySeed * 7 + (i >> 10)) & 0xff;
      try {
        return { ok: true as const, value: await window.archiveClient.writeFile(relative, bytes) };
      } catch (failure) {
        return { ok: false as const, error: (failure as Error).message };
      }
    },
    path,
    seed,
    length,
  );
}

function bridgeCall(
  page: Page,
  command: string,
  payload?: unknown,
  headers?: Record<string, string>,
): Promise<Outcome> {
  return page.evaluate(
    async (name, args, extra) => {
      try {
        const options = extra ? { headers: extra } : undefined;
        return { ok: true as const, value: await window.orvaneBridge.invoke(name, args, options) };
      } catch (failure) {
        return { ok: false as const, error: String(failure) };
      }
    },
    command,
    payload,
    headers,
  );
}

/** A one-byte raw body made in the page: a typed array passed in from here would arrive as JSON. */
function rawBridgeCall(page: Page, headers?: Record<string, string>): Promise<Outcome> {
  return page.evaluate(async (extra) => {
    try {
      const options = extra ? { headers: extra } : undefined;
      const value = await window.orvaneBridge.invoke(
        'archive_write_file',
        new Uint8Array([1]),
        options,
      );
      return { ok: true as const, value };
    } catch (failure) {
      return { ok: false as const, error: String(failure) };
    }
  }, headers);
}

async function pageWithClient(host: HostProcess): Promise<Page> {
  const page = await host.page();
  await page.evaluate(archiveClientScript());
  return page;
}

function filesUnder(folder: string): string[] {
  return readdirSync(folder, { recursive: true, encoding: 'utf8' }).sort();
}

let desktop: Desktop;
let scratch: string;

test.beforeEach(async () => {
  desktop = await Desktop.start();
  scratch = mkdtempSync(join(tmpdir(), 'orvane-writer-'));
});

test.afterEach(async () => {
  await desktop.stop();
  rmSync(scratch, { recursive: true, force: true });
});

test('the console client saves Alice’s recording with the right bytes, size and digest', async () => {
  const folder = join(scratch, 'Archive');
  const host = await desktop.launch();
  const page = await pageWithClient(host);
  expect(await bridgeCall(page, 'archive_set_folder', { folder })).toEqual({
    ok: true,
    value: folder,
  });

  const relative = 'Alice (PC-7)/2025-01-31/Recordings/09-30-00_ab12cd34.mp4';
  const length = 2 * 1024 * 1024 + 3;
  const expected = bodyOf(1, length);
  const written = await clientWrite(page, relative, 1, length);
  expect(written).toEqual({
    ok: true,
    value: {
      size: length,
      sha256: createHash('sha256').update(expected).digest('hex'),
      path: join(folder, relative),
    },
  });
  expect(readFileSync(join(folder, relative)).equals(expected)).toBe(true);
  expect(filesUnder(folder)).toEqual([
    'Alice (PC-7)',
    'Alice (PC-7)/2025-01-31',
    'Alice (PC-7)/2025-01-31/Recordings',
    'Alice (PC-7)/2025-01-31/Recordings/09-30-00_ab12cd34.mp4',
  ]);

  const raw = await page.evaluate(async () => {
    const value = await window.orvaneBridge.invoke('archive_write_file', new Uint8Array([1, 2]), {
      headers: { 'x-archive-path': 'Recordings%2Fsmall.bin' },
    });
    return Object.keys(value as object);
  });
  expect(raw).toEqual(['size', 'sha256', 'path']);
});

test('refused writes reach the console in its wording and write nothing', async () => {
  const folder = join(scratch, 'Archive');
  const host = await desktop.launch();
  const page = await pageWithClient(host);
  const prefix = 'Could not save a file to this computer: ';

  expect(await clientWrite(page, 'Recordings/clip.mp4', 0, 16)).toEqual({
    ok: false,
    error: `${prefix}no archive folder chosen`,
  });
  const freeSpace = await page.evaluate(() =>
    window.archiveClient.freeSpace().then(String, (failure: Error) => failure.message),
  );
  expect(freeSpace).toBe('no archive folder chosen');

  await bridgeCall(page, 'archive_set_folder', { folder });
  const refusals: [string, string][] = [
    ['Alice (PC-7)/../../escape.mp4', 'unsafe path segment: ".."'],
    ['Alice (PC-7)/./clip.mp4', 'unsafe path segment: "."'],
    ['Alice (PC-7)/clip.', 'unsafe path segment: "clip."'],
    ['Alice (PC-7)/clip ', 'unsafe path segment: "clip "'],
    ['C:/clip.mp4', 'unsafe path segment: "C:"'],
    ['Alice/a\\b.mp4', 'unsafe path segment: "a\\\\b.mp4"'],
    ['Alice/line\nbreak.mp4', 'unsafe path segment: "line\\nbreak.mp4"'],
    ['/rooted.mp4', 'unsafe path segment: ""'],
    ['a/b/c/d/e/f/g.mp4', 'path must have 1 to 6 segments'],
    [`${'x'.repeat(121)}`, `unsafe path segment: "${'x'.repeat(121)}"`],
  ];
  for (const [relative, text] of refusals) {
    expect(await clientWrite(page, relative, 0, 16)).toEqual({
      ok: false,
      error: prefix + text,
    });
  }
  expect(filesUnder(folder)).toEqual([]);
  expect(existsSync(join(scratch, 'escape.mp4'))).toBe(false);

  expect(await bridgeCall(page, 'archive_write_file', { path: 'a.mp4' })).toEqual({
    ok: false,
    error: 'expected raw bytes',
  });
  expect(await rawBridgeCall(page)).toEqual({
    ok: false,
    error: 'missing x-archive-path header',
  });
  expect(await rawBridgeCall(page, { 'x-archive-path': '%zz' })).toEqual({
    ok: false,
    error: 'invalid digit found in string',
  });
  expect(await rawBridgeCall(page, { 'x-archive-path': 'caf\u00e9.mp4' })).toEqual({
    ok: false,
    error: 'missing x-archive-path header',
  });
});

test('a host killed while writing leaves no file, the old one or the new one, never a torn one', async () => {
  test.setTimeout(300_000);
  const folder = join(scratch, 'Archive');
  const relative = 'Alice (PC-7)/2025-01-31/Recordings/large.mp4';
  const target = join(folder, relative);
  const length = 24 * 1024 * 1024;

  /** Whether the bytes are exactly the body of one of the seeds written so far. */
  const isCompleteBody = (saved: Buffer, seedsBelow: number) => {
    if (saved.length !== length) return false;
    // The first byte is seed × 7 mod 256; 183 is 7's inverse mod 256.
    const residue = ((saved[0] ?? 0) * 183) & 0xff;
    for (let candidate = residue; candidate < seedsBelow; candidate += 256) {
      if (saved.equals(bodyOf(candidate, length))) return true;
    }
    return false;
  };

  let host = await desktop.launch();
  let page = await pageWithClient(host);
  await bridgeCall(page, 'archive_set_folder', { folder });
  const started = Date.now();
  expect((await clientWrite(page, relative, 0, length)).ok).toBe(true);
  const oneWrite = Date.now() - started;

  let seed = 1;
  for (let round = 0; round < 4; round++) {
    const first = seed;
    seed += 100;
    await page.evaluate(
      (firstSeed, size, path) => {
        window.writeLoop = { finished: 0 };
        void (async () => {
          for (let s = firstSeed; ; s++) {
            const bytes = new Uint8Array(size);
            for (let i = 0; i < size; i++) bytes[i] = (i * 31 + s * 7 + (i >> 10)) & 0xff;
            await window.archiveClient.writeFile(path, bytes);
            window.writeLoop.finished += 1;
          }
        })();
      },
      first,
      length,
      relative,
    );
    await new Promise((done) => setTimeout(done, Math.random() * oneWrite * 3));
    const finished = await page.evaluate(() => window.writeLoop.finished);
    await host.stop();
    test.info().annotations.push({
      type: 'kill',
      description: `round ${round}: ${finished} writes finished, .part left: ${existsSync(`${target}.part`)}`,
    });

    if (existsSync(target)) {
      expect(isCompleteBody(readFileSync(target), seed), `round ${round}`).toBe(true);
    }

    host = await desktop.launch();
    page = await pageWithClient(host);
    expect(await page.evaluate(() => window.archiveClient.getFolder())).toBe(folder);
  }
});
