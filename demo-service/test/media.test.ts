import { createHash } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type {
  ClearAnswer,
  MediaArchiveStatus,
  PendingItem,
  PendingPage,
} from '../../console/core/wire/index.js';
import type { RunningServer } from '../src/server.js';
import { ADMIN, api, signIn, startTestServer, VIEWER } from './support.js';

let server: RunningServer;
let token: string;

beforeAll(async () => {
  server = await startTestServer();
  token = (await signIn(server, ADMIN)).token;
});
afterAll(() => server.close());

async function json<T>(path: string, init: Parameters<typeof api>[2] = {}): Promise<T> {
  return (await (await api(server, path, { token, ...init })).json()) as T;
}

async function allPending(
  kind: 'Recording' | 'Screenshot',
  limit: number,
): Promise<{ items: PendingItem[]; pages: number }> {
  const items: PendingItem[] = [];
  let cursor: string | null = null;
  let pages = 0;
  do {
    const query: string = `kind=${kind}&limit=${limit}${cursor ? `&cursor=${encodeURIComponent(cursor)}` : ''}`;
    const page: PendingPage = await json<PendingPage>(`/api/media-archive/pending?${query}`);
    items.push(...page.items);
    cursor = page.nextCursor;
    pages += 1;
  } while (cursor);
  return { items, pages };
}

async function download(item: PendingItem): Promise<Buffer> {
  const answer = await api(server, item.downloadPath, { token });
  expect(answer.status).toBe(200);
  return Buffer.from(await answer.arrayBuffer());
}

function receipt(item: PendingItem, sizeBytes = item.sizeBytes ?? 0) {
  return { kind: item.kind, key: item.key, sizeBytes };
}

describe('pending list and downloads', () => {
  it('walks every unsaved item of a kind with the cursor, oldest first', async () => {
    const { items: whole } = await allPending('Screenshot', 100);
    const { items: paged, pages } = await allPending('Screenshot', 2);
    expect(paged.map((i) => i.key)).toEqual(whole.map((i) => i.key));
    expect(pages).toBe(Math.ceil(whole.length / 2));
    expect(whole.every((i) => i.kind === 'Screenshot')).toBe(true);
    const times = whole.map((i) => Date.parse(i.capturedUtc));
    expect([...times].sort((a, b) => a - b)).toEqual(times);
    expect(whole.some((i) => i.key.includes('/'))).toBe(true);
  });

  it('serves real, distinct files whose sizes match sizeBytes', async () => {
    const recordings = (await allPending('Recording', 100)).items.slice(0, 3);
    const screenshots = (await allPending('Screenshot', 100)).items.slice(0, 3);
    const digests = new Set<string>();
    for (const item of [...recordings, ...screenshots]) {
      const bytes = await download(item);
      expect(bytes.length).toBe(item.sizeBytes);
      if (item.kind === 'Recording') expect(bytes.subarray(4, 8).toString('latin1')).toBe('ftyp');
      else expect([...bytes.subarray(0, 3)]).toEqual([0xff, 0xd8, 0xff]);
      digests.add(createHash('sha256').update(bytes).digest('hex'));
    }
    expect(digests.size).toBe(6);
  });

  it('cuts the next downloads short when test control asks', async () => {
    const [item] = (await allPending('Recording', 1)).items;
    if (!item) throw new Error('no pending recording');
    await api(server, '/api/_test/media/short-downloads', { body: { count: 1 } });
    expect((await download(item)).length).toBeLessThan(item.sizeBytes ?? 0);
    expect((await download(item)).length).toBe(item.sizeBytes);
  });

  it('needs a bearer token to download', async () => {
    const [item] = (await allPending('Screenshot', 1)).items;
    expect((await api(server, item?.downloadPath ?? '')).status).toBe(401);
  });
});

describe('receipts', () => {
  it('accepts matching receipts, rejects others with a reason, and drops saved items from the list', async () => {
    const { items } = await json<{ items: PendingItem[] }>('/api/_test/media/pending', {
      body: { count: 3, kind: 'Screenshot', virtualMachineId: 'vm-5' },
    });
    const [good, wrongSize, wrongKind] = items as [PendingItem, PendingItem, PendingItem];
    const answer = await json<{ rejected: string[] }>('/api/media-archive/receipts', {
      body: {
        deviceName: 'TEST-PC',
        items: [
          receipt(good),
          receipt(wrongSize, 10),
          { ...receipt(wrongKind), kind: 'Recording' },
          { kind: 'Screenshot', key: 'no-such-key', sizeBytes: 1 },
        ],
      },
    });
    expect(answer.rejected).toEqual([
      `${wrongSize.key}: size 10 does not match ${wrongSize.sizeBytes}`,
      `${wrongKind.key}: kind Recording does not match Screenshot`,
      'no-such-key: not waiting to be saved',
    ]);
    const pendingKeys = (await allPending('Screenshot', 100)).items.map((i) => i.key);
    expect(pendingKeys).not.toContain(good.key);
    expect(pendingKeys).toContain(wrongSize.key);
    const status = await json<MediaArchiveStatus>('/api/media-archive/status');
    expect(status.lastSavedDevice).toBe('TEST-PC');
    expect(Date.now() - Date.parse(status.lastSavedUtc ?? '')).toBeLessThan(10_000);
  });

  it('counts the waiting files and bytes in the status', async () => {
    const recordings = (await allPending('Recording', 100)).items;
    const screenshots = (await allPending('Screenshot', 100)).items;
    const status = await json<MediaArchiveStatus>('/api/media-archive/status');
    expect(status.pendingRecordings).toBe(recordings.length);
    expect(status.pendingRecordingBytes).toBe(
      recordings.reduce((sum, i) => sum + (i.sizeBytes ?? 0), 0),
    );
    expect(status.pendingScreenshotFiles).toBe(screenshots.length);
    expect(status.serverTotalBytes).toBeGreaterThan(status.serverFreeBytes);
    expect(status.intakePaused).toBe(false);
  });

  it('refuses receipts on request of test control', async () => {
    const { items } = await json<{ items: PendingItem[] }>('/api/_test/media/pending', {
      body: { count: 2, kind: 'Recording', virtualMachineId: 'vm-8' },
    });
    await api(server, '/api/_test/media/refuse-receipts', { body: { count: 1 } });
    const answer = await json<{ rejected: string[] }>('/api/media-archive/receipts', {
      body: { deviceName: 'TEST-PC', items: items.map((i) => receipt(i)) },
    });
    expect(answer.rejected).toEqual([`${items[0]?.key}: the server could not record it`]);
    const pendingKeys = (await allPending('Recording', 100)).items.map((i) => i.key);
    expect(pendingKeys).toContain(items[0]?.key);
    expect(pendingKeys).not.toContain(items[1]?.key);
  });

  it('refuses a malformed receipt body', async () => {
    const answer = await api(server, '/api/media-archive/receipts', {
      token,
      body: { items: 'x' },
    });
    expect(answer.status).toBe(400);
  });
});

describe('save and clear', () => {
  it("removes a machine's saved files captured up to asOfUtc and counts the unsaved ones", async () => {
    const base = Date.now() - 60 * 60_000;
    const at = (minutes: number) => new Date(base + minutes * 60_000).toISOString();
    const add = async (kind: string, minutes: number) =>
      (
        await json<{ items: PendingItem[] }>('/api/_test/media/pending', {
          body: { count: 1, kind, virtualMachineId: 'vm-6', capturedUtc: at(minutes) },
        })
      ).items[0] as PendingItem;
    const savedRecording = await add('Recording', 0);
    const savedScreenshot = await add('Screenshot', 1);
    await add('Recording', 2);
    const savedLater = await add('Screenshot', 30);
    await json('/api/media-archive/receipts', {
      body: {
        deviceName: 'TEST-PC',
        items: [savedRecording, savedScreenshot, savedLater].map((i) => receipt(i)),
      },
    });

    const answer = await json<ClearAnswer>('/api/vms/vm-6/media/clear', {
      body: { asOfUtc: at(10) },
    });
    expect(answer).toEqual({
      recordingsCleared: 1,
      screenshotsCleared: 1,
      recordingBytes: savedRecording.sizeBytes,
      screenshotBytes: savedScreenshot.sizeBytes,
      recordingsNotSaved: 1,
      screenshotFilesNotSaved: 0,
    });
    const left = (await json<{ items: PendingItem[] }>('/api/_test/media/items')).items.map(
      (i) => i.key,
    );
    expect(left).not.toContain(savedRecording.key);
    expect(left).toContain(savedLater.key);
  });

  it('refuses clearing to a read-only monitor and for an unknown machine', async () => {
    const viewer = await signIn(server, VIEWER);
    const body = { asOfUtc: new Date().toISOString() };
    expect(
      (await api(server, '/api/vms/vm-6/media/clear', { token: viewer.token, body })).status,
    ).toBe(403);
    expect((await api(server, '/api/vms/vm-999/media/clear', { token, body })).status).toBe(404);
    expect(
      (await api(server, '/api/vms/vm-6/media/clear', { token, body: { asOfUtc: 'yesterday' } }))
        .status,
    ).toBe(400);
  });

  it('removes saved files 24 hours after capture and keeps unsaved ones', () => {
    const media = server.context.media;
    const day = 24 * 60 * 60_000;
    const now = Date.now();
    const machine = {
      virtualMachineId: 'vm-7',
      employeeName: 'Grace Kim',
      vmName: 'SAL-WS-07',
      fileExtension: 'jpg',
    };
    media.add({
      ...machine,
      key: 'sweep-saved',
      kind: 'Screenshot',
      capturedAt: now - day - 1,
      savedDevice: 'PC',
    });
    media.add({
      ...machine,
      key: 'sweep-fresh',
      kind: 'Screenshot',
      capturedAt: now - day + 60_000,
      savedDevice: 'PC',
    });
    media.add({ ...machine, key: 'sweep-unsaved', kind: 'Screenshot', capturedAt: now - 2 * day });
    media.sweep(now);
    expect(media.item('sweep-saved')).toBeUndefined();
    expect(media.item('sweep-fresh')).toBeDefined();
    expect(media.item('sweep-unsaved')).toBeDefined();
  });
});

describe('large recordings', () => {
  it('streams recordings of exactly the requested size, the same bytes every time', async () => {
    const large = await startTestServer({ largeMediaBytes: 3 * 1024 * 1024 + 5 });
    try {
      const session = await signIn(large, ADMIN);
      const page = (await (
        await api(large, '/api/media-archive/pending?kind=Recording&limit=1', {
          token: session.token,
        })
      ).json()) as PendingPage;
      const item = page.items[0] as PendingItem;
      expect(item.sizeBytes).toBe(3 * 1024 * 1024 + 5);
      const fetchBytes = async () =>
        Buffer.from(
          await (await api(large, item.downloadPath, { token: session.token })).arrayBuffer(),
        );
      const first = await fetchBytes();
      const second = await fetchBytes();
      expect(first.length).toBe(item.sizeBytes);
      expect(first.equals(second)).toBe(true);
      expect(first.subarray(4, 8).toString('latin1')).toBe('ftyp');
    } finally {
      await large.close();
    }
  });
});
