import { expect, test } from '@playwright/test';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { connect, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'puppeteer-core';
import { callHost } from '../support/hostChannel';
import { Desktop, waitFor } from '../support/host';

type Answer = { ok: true; value: unknown } | { ok: false; error: string };

/** Calls the injected bridge from page script, as the console does. */
function invoke(
  page: Page,
  command: string,
  payload?: unknown,
  headers?: Record<string, string>,
): Promise<Answer> {
  return page.evaluate(
    async (name, args, extra) => {
      const bridge = (
        window as unknown as { orvaneBridge?: { invoke: (...a: unknown[]) => Promise<unknown> } }
      ).orvaneBridge;
      if (!bridge) return { ok: false as const, error: 'no bridge object' };
      try {
        return {
          ok: true as const,
          value: await bridge.invoke(name, args, extra ? { headers: extra } : undefined),
        };
      } catch (failure) {
        return { ok: false as const, error: String(failure) };
      }
    },
    command,
    payload,
    headers,
  );
}

/**
 * A raw body made in the page from a seed, so that only the seed crosses the DevTools link; sent
 * as a typed array or as a Blob.
 */
function invokeRaw(
  page: Page,
  command: string,
  size: number,
  headers: Record<string, string>,
  asBlob = false,
): Promise<Answer> {
  return page.evaluate(
    async (name, length, extra, blob) => {
      const bytes = new Uint8Array(length);
      for (let i = 0; i < length; i++) bytes[i] = (i * 7 + (i >> 8)) & 0xff;
      try {
        return {
          ok: true as const,
          value: await window.orvaneBridge.invoke(name, blob ? new Blob([bytes]) : bytes, {
            headers: extra,
          }),
        };
      } catch (failure) {
        return { ok: false as const, error: String(failure) };
      }
    },
    command,
    size,
    headers,
    asBlob,
  );
}

function expectedBytes(length: number): Buffer {
  const bytes = Buffer.alloc(length);
  for (let i = 0; i < length; i++) bytes[i] = (i * 7 + (i >> 8)) & 0xff;
  return bytes;
}

declare global {
  interface Window {
    __orvaneBridge: unknown;
    orvaneBridge: {
      invoke: (command: string, payload?: unknown, options?: unknown) => Promise<unknown>;
    };
  }
}

let desktop: Desktop;
let scratch: string;

test.beforeEach(async () => {
  desktop = await Desktop.start();
  scratch = mkdtempSync(join(tmpdir(), 'orvane-bridge-'));
});

test.afterEach(async () => {
  await desktop.stop();
  rmSync(scratch, { recursive: true, force: true });
});

test('the console sets and reads the archive folder through the bridge, and archive.json follows', async () => {
  const host = await desktop.launch();
  const page = await host.page();
  expect(await page.evaluate(() => window.__orvaneBridge === window.orvaneBridge)).toBe(true);
  expect(await invoke(page, 'archive_get_folder')).toEqual({ ok: true, value: null });

  const folder = join(scratch, 'Archive — ünïcode');
  expect(await invoke(page, 'archive_set_folder', { folder })).toEqual({ ok: true, value: folder });
  expect(await invoke(page, 'archive_get_folder')).toEqual({ ok: true, value: folder });
  expect(JSON.parse(readFileSync(desktop.settingsFile, 'utf8'))).toEqual({ folder });
  expect(existsSync(folder)).toBe(true);

  // The bridge's own refusals and a command's failure arrive as plain texts.
  const unknown = await invoke(page, 'no_such_command');
  expect(unknown.ok).toBe(false);
  expect(!unknown.ok && unknown.error).toContain('no_such_command');
  const missing = await invoke(page, 'archive_set_folder', {});
  expect(!missing.ok && missing.error).toContain('folder');
  expect(await invoke(page, 'archive_set_folder', { folder: 'relative/path' })).toEqual({
    ok: false,
    error: 'choose a full folder path',
  });
});

test('a raw body streams to the writer intact, with its percent-encoded path header', async () => {
  const host = await desktop.launch();
  const page = await host.page();
  await invoke(page, 'archive_set_folder', { folder: scratch });
  // Empty, tiny, larger than one socket read and spread over three parts; typed arrays and Blobs.
  const bodies = [0, 1, 2, 3 * 1024 * 1024 + 1, 17 * 1024 * 1024 + 4].flatMap((size) => [
    { size, asBlob: false },
    { size, asBlob: true },
  ]);
  for (const { size, asBlob } of bodies) {
    const relative = `Alice (PC-1)/2026-01-02/Recordings/clip #${size} 100%${asBlob ? ' blob' : ''}.bin`;
    const answer = await invokeRaw(
      page,
      'archive_write_file',
      size,
      { 'X-Archive-Path': encodeURIComponent(relative) },
      asBlob,
    );
    const expected = expectedBytes(size);
    expect(answer).toEqual({
      ok: true,
      value: {
        size,
        sha256: createHash('sha256').update(expected).digest('hex'),
        path: join(scratch, relative),
      },
    });
    expect(readFileSync(join(scratch, relative)).equals(expected)).toBe(true);
  }
  // Same-document navigation does not disturb a transfer in flight.
  const during = await page.evaluate(async () => {
    const bytes = new Uint8Array(9 * 1024 * 1024);
    const call = window.orvaneBridge.invoke('archive_write_file', bytes, {
      headers: { 'x-archive-path': 'pushed.bin' },
    });
    history.pushState(null, '', '?view=elsewhere');
    return call.then((value) => (value as { size: number }).size, String);
  });
  expect(during).toBe(9 * 1024 * 1024);
});

/** Sends an upload request head and part of its body straight to the host's upload endpoint. */
async function partialUpload(
  url: string,
  declared: number,
  sent: number,
  origin = 'orvaneteam://app',
): Promise<{ socket: Socket; answer: Promise<string> }> {
  const address = new URL(url);
  const socket = connect(Number(address.port), '127.0.0.1');
  await new Promise<void>((done) => socket.once('connect', done));
  // The first whole answer, or what came before the host closed the connection.
  const answer = new Promise<string>((done) => {
    let text = '';
    socket.on('data', (chunk: Buffer) => {
      text += chunk.toString('latin1');
      const headEnd = text.indexOf('\r\n\r\n');
      const length = /\r\ncontent-length: (\d+)/i.exec(text.slice(0, headEnd));
      if (headEnd >= 0 && length && text.length >= headEnd + 4 + Number(length[1])) done(text);
    });
    socket.on('close', () => done(text));
    socket.on('error', () => undefined);
  });
  socket.write(
    `POST ${address.pathname}${address.search} HTTP/1.1\r\nHost: ${address.host}\r\nOrigin: ${origin}\r\n` +
      `Content-Length: ${declared}\r\n\r\n`,
  );
  socket.write(Buffer.alloc(sent, 0x5a));
  return { socket, answer };
}

/** The page's upload address, asked for as any script in the page could. */
async function uploadBase(page: Page): Promise<string> {
  const answer = (await callHost(page, 'rawUpload', [])) as { url: string };
  return answer.url;
}

test('a raw body cut off half way is dropped, and nothing is written', async () => {
  const host = await desktop.launch();
  let page = await host.page();
  await invoke(page, 'archive_set_folder', { folder: scratch });
  const MiB = 1024 * 1024;
  // Sends the first half of an 8 MiB body whole; answers where its second half goes.
  const announce = async (id: string) => {
    const base = await uploadBase(page);
    const query = new URLSearchParams({
      command: 'archive_write_file',
      size: String(8 * MiB),
      'header.x-archive-path': `${id}.bin`,
    });
    const first = await partialUpload(`${base}${id}/0?${query}`, 4 * MiB, 4 * MiB);
    expect(await first.answer).toMatch(/^HTTP\/1\.1 204 /);
    return `${base}${id}/${4 * MiB}`;
  };

  // The page goes away while its body is half sent: the host lets go of it.
  const reloaded = await partialUpload(await announce('reloaded'), 4 * MiB, 2 * MiB);
  await page.reload();
  page = await host.page();
  reloaded.socket.write(Buffer.alloc(2 * MiB, 0x5a));
  expect(await reloaded.answer).toMatch(
    /^HTTP\/1\.1 409 [^]*this raw body transfer is unknown or was dropped$/,
  );

  // The sender hangs up half way: the announced body is forgotten.
  const hungUp = await partialUpload(await announce('hung-up'), 4 * MiB, 2 * MiB);
  hungUp.socket.destroy();
  await hungUp.answer;
  await expect
    .poll(async () => {
      const late = await partialUpload(`${await uploadBase(page)}hung-up/${4 * MiB}`, 1, 1);
      return late.answer;
    })
    .toMatch(/^HTTP\/1\.1 409 [^]*this raw body transfer is unknown or was dropped$/);

  // Bodies begun and never finished do not outlive their page, so they never use up the slots.
  for (let round = 0; round < 2; round++) {
    for (let n = 0; n < 4; n++) await announce(`never-${round}-${n}`);
    await page.reload();
    page = await host.page();
  }
  expect(
    await invokeRaw(page, 'archive_write_file', 1000, { 'x-archive-path': 'after.bin' }),
  ).toMatchObject({ ok: true, value: { size: 1000 } });
  expect(readdirSync(scratch).sort()).toEqual(['after.bin']);
});

test('one connection carries a preflight and then whole bodies, each answered with its result', async () => {
  const host = await desktop.launch();
  const page = await host.page();
  await invoke(page, 'archive_set_folder', { folder: scratch });
  const url = new URL(await uploadBase(page));
  const socket = connect(Number(url.port), '127.0.0.1');
  await new Promise<void>((done) => socket.once('connect', done));
  let received = '';
  socket.on('data', (chunk: Buffer) => (received += chunk.toString('latin1')));
  const head = (method: string, target: string, length?: number) =>
    `${method} ${url.pathname}${target} HTTP/1.1\r\nHost: ${url.host}\r\nOrigin: orvaneteam://app\r\n` +
    (length === undefined ? '' : `Content-Length: ${length}\r\n`) +
    '\r\n';
  const announce = (name: string, size: number) =>
    `?${new URLSearchParams({ command: 'archive_write_file', size: String(size), 'header.x-archive-path': name })}`;

  // Sent in one go, as a client that pipelines would: the host takes the requests in turn.
  socket.write(
    head('OPTIONS', `one/0${announce('one.bin', 3)}`) +
      head('POST', `one/0${announce('one.bin', 3)}`, 3) +
      'abc' +
      head('POST', `two/0${announce('two.bin', 5)}`, 2) +
      'de',
  );
  socket.write(head('POST', 'two/2', 3) + 'fgh');
  const answers = () => received.match(/HTTP\/1\.1 \d+/g) ?? [];
  await expect.poll(() => answers().length).toBe(4);
  expect(answers()).toEqual(['HTTP/1.1 204', 'HTTP/1.1 200', 'HTTP/1.1 204', 'HTTP/1.1 200']);
  expect(received).not.toMatch(/Connection: close/i);
  expect(received).toContain(`"path":${JSON.stringify(join(scratch, 'one.bin'))}`);
  expect(readFileSync(join(scratch, 'one.bin'), 'latin1')).toBe('abc');
  expect(readFileSync(join(scratch, 'two.bin'), 'latin1')).toBe('defgh');

  // A refused request ends the connection.
  socket.write(head('POST', 'three/7', 1) + 'x');
  await new Promise<void>((done) => socket.once('close', done));
  expect(received).toMatch(/HTTP\/1\.1 409 [^]*Connection: close[^]*unknown or was dropped$/);
});

test('the upload endpoint listens on loopback only and answers only the app with the secret', async () => {
  const host = await desktop.launch();
  const page = await host.page();
  const base = await uploadBase(page);
  expect(base).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/raw\/[0-9a-f]{64}\/$/);
  const url = new URL(base);
  const listening = readFileSync('/proc/net/tcp', 'utf8')
    .split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter(
      (fields) =>
        fields[3] === '0A' &&
        fields[1]?.endsWith(`:${Number(url.port).toString(16).toUpperCase().padStart(4, '0')}`),
    );
  expect(listening.map((fields) => fields[1]?.split(':')[0])).toEqual(['0100007F']);

  const forged = base.replace(/[0-9a-f]{64}/, 'f'.repeat(64));
  for (const [target, origin] of [
    [`${base}x/0`, 'http://127.0.0.1:8080'],
    [`${base}x/0`, 'null'],
    [`${forged}x/0`, 'orvaneteam://app'],
  ] as const) {
    const refused = await partialUpload(target, 1, 1, origin);
    expect(await refused.answer).toMatch(
      /^HTTP\/1\.1 403 [^]*only the OrvaneTeam console may send bodies here$/,
    );
  }
  const stranger = await partialUpload(`${base}x/0`, 1, 1, 'http://127.0.0.1:8080');
  expect(await stranger.answer).not.toMatch(/Access-Control-Allow-Origin/i);
});

test('a page of another origin in the window cannot run any command', async () => {
  const server: Server = createServer((_request, response) => {
    response.setHeader('content-type', 'text/html');
    response.end('<!doctype html><title>Identity provider</title><p>sign in</p>');
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  try {
    const host = await desktop.launch();
    const page = await host.page();
    await page.goto(`http://127.0.0.1:${port}/login`);
    expect(await page.title()).toBe('Identity provider');

    const refused = 'this page may not call OrvaneTeam commands';
    const folder = join(scratch, 'planted');
    expect(await invoke(page, 'archive_set_folder', { folder })).toEqual({
      ok: false,
      error: refused,
    });
    expect(await invoke(page, 'archive_get_folder')).toEqual({ ok: false, error: refused });
    expect(await invoke(page, 'autostart_set', { enabled: true })).toEqual({
      ok: false,
      error: refused,
    });
    expect(
      await invokeRaw(page, 'archive_write_file', 1024, { 'x-archive-path': 'x.bin' }),
    ).toEqual({
      ok: false,
      error: refused,
    });
    expect(existsSync(folder)).toBe(false);
    expect(existsSync(desktop.settingsFile)).toBe(false);
    expect(existsSync(join(desktop.home, '.config/autostart/OrvaneTeam.desktop'))).toBe(false);

    // Back on the app's own origin the same calls work.
    await page.goto('orvaneteam://app/index.html');
    expect(await invoke(page, 'archive_get_folder')).toEqual({ ok: true, value: null });
  } finally {
    server.close();
  }
});

test.describe('archive_choose_folder', () => {
  const dialogTitle = 'Where should OrvaneTeam save recordings and screenshots?';

  async function openDialog(page: Page): Promise<number> {
    await page.evaluate(() => {
      const w = window as unknown as { chosen: Promise<Answer> };
      w.chosen = window.orvaneBridge.invoke('archive_choose_folder').then(
        (value) => ({ ok: true as const, value }),
        (failure) => ({ ok: false as const, error: String(failure) }),
      );
    });
    const dialog = await waitFor(
      'the folder dialog',
      async () => (await desktop.visibleWindows(dialogTitle))[0],
    );
    await desktop.xdotool('windowfocus', '--sync', String(dialog));
    return dialog;
  }

  const chosen = (page: Page) =>
    page.evaluate(() => (window as unknown as { chosen: Promise<Answer> }).chosen);

  test('a chosen folder is stored and answered while the page stays responsive', async () => {
    const host = await desktop.launch();
    const page = await host.page();
    await openDialog(page);
    // The event loop runs while the dialog is open: other commands answer meanwhile.
    expect(await invoke(page, 'archive_get_folder')).toEqual({ ok: true, value: null });

    const folder = join(scratch, 'picked');
    mkdirSync(folder);
    await desktop.xdotool('type', '--delay', '20', folder);
    await desktop.xdotool('key', 'Return');
    expect(await chosen(page)).toEqual({ ok: true, value: folder });
    expect(await invoke(page, 'archive_get_folder')).toEqual({ ok: true, value: folder });
    expect(JSON.parse(readFileSync(desktop.settingsFile, 'utf8'))).toEqual({ folder });
  });

  test('a cancelled dialog answers null and changes nothing', async () => {
    const host = await desktop.launch();
    const page = await host.page();
    await openDialog(page);
    await desktop.xdotool('key', 'Escape');
    expect(await chosen(page)).toEqual({ ok: true, value: null });
    expect(await invoke(page, 'archive_get_folder')).toEqual({ ok: true, value: null });
    expect(existsSync(desktop.settingsFile)).toBe(false);
  });
});
