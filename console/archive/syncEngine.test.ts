import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setAccessToken } from '../core/api';
import { archiveFileName } from './fileName';
import { IN_PAGE_DOWNLOAD_LIMIT, lengthOf } from './downloadedFile';
import { mediaArchiveCalls } from './mediaArchiveCalls';
import { MediaArchiveSync, type SyncStatus } from './syncEngine';
import { FakeMediaService, fakeHost } from './testService';

let service: FakeMediaService;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(new Date('2026-03-02T10:00:00Z'));
  service = new FakeMediaService();
  service.install();
  setAccessToken('token-1');
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  setAccessToken(null);
});

function engine(host = fakeHost()) {
  return { host, sync: new MediaArchiveSync(host, mediaArchiveCalls) };
}

/** An engine that has read its folder but runs passes only when the test asks. */
async function idleEngine(host = fakeHost()) {
  const made = engine(host);
  await made.sync.start();
  made.sync.stop();
  return made;
}

function pendingListTimes(): number {
  return service.requests.filter((line) => line.includes('kind=Recording')).length;
}

describe('media archive sync', () => {
  it('saves every pending file, receipts in batches of 25 with the device name', async () => {
    const items = [
      ...service.add('Recording', 60),
      ...service.add('Screenshot', 3, { key: 'vm-1/2025/01/31/shot-0930' }),
    ];
    const { host, sync } = engine();
    await sync.start();
    await vi.advanceTimersByTimeAsync(0);

    expect(host.written.size).toBe(63);
    for (const item of items) {
      const written = host.written.get(archiveFileName(item));
      expect(Array.from(written ?? [])).toEqual(
        Array.from(service.files.get(item.downloadPath) ?? []),
      );
    }
    expect(service.receipts.map((receipt) => receipt.items.length)).toEqual([25, 25, 10, 3]);
    expect(new Set(service.receipts.map((receipt) => receipt.deviceName))).toEqual(
      new Set(['ADMIN-PC']),
    );
    expect(service.receipts[0]?.items[0]).toEqual({
      kind: 'Recording',
      key: 'rec-0',
      sizeBytes: service.files.get('/api/media/rec-0')?.length,
    });
    expect(sync.status).toMatchObject({
      folder: '/archive',
      running: false,
      savedThisSession: 63,
      lastError: null,
      lastPassUtc: '2026-03-02T10:00:00.000Z',
      server: service.status,
    });
    sync.stop();
  });

  it.each([
    ['a screenshot-sized file into the page', (length: number) => length, true],
    ['a larger file as a Blob', () => IN_PAGE_DOWNLOAD_LIMIT + 1, false],
    ['a file of unknown size as a Blob', () => null, false],
  ])('downloads %s', async (_case, expectedBytes, inPage) => {
    const [item] = service.add('Recording', 1);
    const bytes = service.files.get(item!.downloadPath)!;
    const file = await mediaArchiveCalls.download(item!.downloadPath, expectedBytes(bytes.length));
    expect(file instanceof Uint8Array).toBe(inPage);
    expect(lengthOf(file)).toBe(bytes.length);
  });

  it('follows the cursor through pages of 100', async () => {
    service.add('Recording', 130);
    const { host, sync } = engine();
    await sync.start();
    await vi.advanceTimersByTimeAsync(0);
    const lists = service.requests.filter((line) => line.includes('/pending'));
    expect(lists[0]).toBe('GET /api/media-archive/pending?kind=Recording&limit=100');
    expect(lists[1]).toMatch(
      /^GET \/api\/media-archive\/pending\?kind=Recording&limit=100&cursor=\d+$/,
    );
    expect(host.written.size).toBe(130);
    sync.stop();
  });

  it('names the device "this computer" when the host cannot tell', async () => {
    service.add('Recording', 1);
    const host = fakeHost();
    host.deviceName = vi.fn(() => Promise.reject('no name'));
    const { sync } = engine(host);
    await sync.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(service.receipts[0]?.deviceName).toBe('this computer');
    sync.stop();
  });

  it('backs off 120, 240 and 480 s after failures and returns to 60 s after a success', async () => {
    service.failing.add('/api/media-archive/pending');
    const { sync } = engine();
    await sync.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(pendingListTimes()).toBe(1);
    expect(sync.status.lastError).toBe('/api/media-archive/pending is broken');

    for (const [gap, failsAfter] of [
      [120_000, true],
      [240_000, true],
      [480_000, false],
    ] as const) {
      const before = pendingListTimes();
      await vi.advanceTimersByTimeAsync(gap - 1);
      expect(pendingListTimes()).toBe(before);
      if (!failsAfter) service.failing.clear();
      await vi.advanceTimersByTimeAsync(1);
      expect(pendingListTimes()).toBe(before + 1);
    }
    expect(sync.status.lastError).toBeNull();
    const before = pendingListTimes();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(pendingListTimes()).toBe(before + 1);
    sync.stop();
  });

  it('keeps at most 600 s between failed passes', async () => {
    service.failing.add('/api/media-archive/pending');
    const { sync } = engine();
    await sync.start();
    await vi.advanceTimersByTimeAsync(120_000 + 240_000 + 480_000);
    const before = pendingListTimes();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(pendingListTimes()).toBe(before + 1);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(pendingListTimes()).toBe(before + 2);
    sync.stop();
  });

  it.each([
    [
      'a refused receipt',
      () => {
        service.rejected = ['rec-0: unknown key', 'rec-1: unknown key'];
      },
      'The server refused 2 saved file(s): rec-0: unknown key',
    ],
    [
      'an incomplete download',
      () => {
        const [item] = service.pending.Recording;
        if (item) item.sizeBytes = 999;
      },
      /^A recording downloaded incompletely \(\d+ of 999 bytes\); it will be retried\.$/,
    ],
    [
      'a download the service refuses',
      () => {
        service.failing.add('/api/media/rec-0');
      },
      '/api/media/rec-0 is broken',
    ],
  ])('fails the pass on %s', async (_label, breakIt, message) => {
    service.add('Recording', 2);
    breakIt();
    const { host, sync } = await idleEngine();
    await expect(sync.runPass()).rejects.toThrow(message);
    expect(sync.status.lastError).toMatch(message);
    expect(sync.status.running).toBe(false);
    // The second kind is not tried after the first failed.
    expect(service.requests.some((line) => line.includes('kind=Screenshot'))).toBe(false);
    expect(host.written.size).toBeLessThanOrEqual(2);
  });

  it('fails when the host reads back a different size', async () => {
    service.add('Recording', 1);
    const host = fakeHost();
    host.writeFile = vi.fn(async (path: string, bytes: Uint8Array | Blob) => ({
      size: lengthOf(bytes) - 1,
      sha256: '',
      path,
    }));
    const { sync } = await idleEngine(host);
    await expect(sync.runPass()).rejects.toThrow(
      'A saved file does not match what was downloaded; it will be retried.',
    );
    expect(service.receipts).toEqual([]);
  });

  it('with no folder only refreshes the server status every 60 s and never runs', async () => {
    service.add('Recording', 5);
    const { host, sync } = engine(fakeHost(null));
    const seen: SyncStatus[] = [];
    sync.subscribe((status) => seen.push(status));
    await sync.start();
    await vi.advanceTimersByTimeAsync(180_000);
    const statusCalls = service.requests.filter((line) => line.endsWith('/status'));
    expect(statusCalls).toHaveLength(4);
    expect(pendingListTimes()).toBe(0);
    expect(host.writeFile).not.toHaveBeenCalled();
    expect(seen.some((status) => status.running)).toBe(false);
    expect(sync.status.lastPassUtc).toBeNull();
    sync.stop();
  });

  it('lets "Save now" wait for a running timed pass and then pass again', async () => {
    service.add('Recording', 1);
    const host = fakeHost();
    let release: () => void = () => undefined;
    const gate = new Promise<void>((resolve) => {
      release = resolve;
    });
    const write = host.writeFile;
    host.writeFile = vi.fn(async (path: string, bytes: Uint8Array | Blob) => {
      await gate;
      return write(path, bytes);
    });
    const { sync } = engine(host);
    await sync.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(sync.status.running).toBe(true);

    service.add('Recording', 1);
    const saveNow = sync.runPass();
    await vi.advanceTimersByTimeAsync(0);
    expect(pendingListTimes()).toBe(1);

    release();
    expect(await saveNow).toBe(1);
    expect(pendingListTimes()).toBe(2);
    expect(host.writeFile).toHaveBeenCalledTimes(2);
    sync.stop();
  });

  it('downloads the next file while the host writes, one write at a time', async () => {
    const items = service.add('Recording', 30);
    const host = fakeHost();
    const write = host.writeFile;
    let writing = 0;
    let mostAtOnce = 0;
    const downloadsAtWrite: number[] = [];
    host.writeFile = vi.fn(async (path: string, bytes: Uint8Array | Blob) => {
      writing += 1;
      mostAtOnce = Math.max(mostAtOnce, writing);
      downloadsAtWrite.push(service.requests.filter((line) => line.includes('/api/media/')).length);
      await new Promise((resolve) => setTimeout(resolve, 10));
      writing -= 1;
      return write(path, bytes);
    });
    const { sync } = await idleEngine(host);
    const saving = sync.runPass();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await saving).toBe(30);
    expect(mostAtOnce).toBe(1);
    // When file n is written, file n + 1 is already on its way.
    expect(downloadsAtWrite).toEqual(items.map((_item, n) => Math.min(n + 2, items.length)));
    expect([...host.written.keys()]).toEqual(items.map(archiveFileName));
  });

  it('drops a download fetched ahead when the file before it fails', async () => {
    service.add('Recording', 2);
    service.failing.add('/api/media/rec-1');
    const host = fakeHost();
    host.writeFile = vi.fn(() =>
      Promise.reject(new Error('Could not save a file to this computer: disk full')),
    );
    const { sync } = await idleEngine(host);
    await expect(sync.runPass()).rejects.toThrow('disk full');
    expect(service.requests).toContain('GET /api/media/rec-1');
    expect(sync.status.lastError).toBe('Could not save a file to this computer: disk full');
  });

  it('saves a machine and clears up to the moment before saving', async () => {
    service.add('Recording', 2);
    service.add('Recording', 1, { virtualMachineId: 'vm-2' });
    const host = fakeHost();
    const write = host.writeFile;
    host.writeFile = vi.fn(async (path: string, bytes: Uint8Array | Blob) => {
      vi.setSystemTime(Date.now() + 5_000);
      return write(path, bytes);
    });
    const { sync } = await idleEngine(host);
    const answer = await sync.saveAndClear('vm-2');
    expect(answer).toMatchObject({ saved: 1, recordingsCleared: 1 });
    expect(service.clears).toEqual([{ vmId: 'vm-2', asOfUtc: '2026-03-02T10:00:00.000Z' }]);
    expect([...host.written.keys()]).toHaveLength(1);
  });

  it('clears nothing when a file of the machine could not be saved', async () => {
    service.add('Recording', 2);
    const host = fakeHost();
    host.writeFile = vi.fn(() =>
      Promise.reject(new Error('Could not save a file to this computer: disk full')),
    );
    const { sync } = await idleEngine(host);
    await expect(sync.saveAndClear('vm-1')).rejects.toThrow(
      'Could not save a file to this computer: disk full',
    );
    expect(service.clears).toEqual([]);
  });

  it('refuses to save and clear without a folder', async () => {
    const { sync } = engine(fakeHost(null));
    await expect(sync.saveAndClear('vm-1')).rejects.toThrow('Choose a folder to save to first.');
    expect(service.requests).toEqual([]);
  });

  it('renews the session when a download is answered 401 and carries on', async () => {
    service.add('Recording', 3);
    let refreshes = 0;
    service.interceptor = (request) => {
      const path = new URL(request.url).pathname;
      if (path === '/api/auth/refresh') {
        refreshes += 1;
        return new Response(JSON.stringify({ accessToken: 'token-2' }), { status: 200 });
      }
      if (
        path === '/api/media/rec-1' &&
        request.headers.get('Authorization') !== 'Bearer token-2'
      ) {
        return new Response(null, { status: 401 });
      }
      return undefined;
    };
    const { host, sync } = await idleEngine();
    expect(await sync.runPass()).toBe(3);
    expect(refreshes).toBe(1);
    expect(host.written.size).toBe(3);
    expect(sync.status.lastError).toBeNull();
  });

  it('takes a newly chosen folder, clears the last error and passes at once', async () => {
    service.failing.add('/api/media-archive/pending');
    const { sync } = engine(fakeHost(null));
    await sync.start();
    await sync.saveAndClear('vm-1').catch(() => undefined);
    expect(sync.status.lastError).toBe('Choose a folder to save to first.');
    await sync.chooseFolder();
    expect(sync.status).toMatchObject({ folder: '/chosen', lastError: null });
    await vi.advanceTimersByTimeAsync(0);
    expect(pendingListTimes()).toBe(1);
    sync.stop();
  });
});
