import { expect, test } from '@playwright/test';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { archiveFileName } from '../../console/archive/fileName';
import { IN_PAGE_DOWNLOAD_LIMIT } from '../../console/archive/downloadedFile';
import {
  ensureDemoCerts,
  filesUnder,
  ServiceClient,
  sha256,
  signInThroughPage,
} from '../bench/sync-support';
import { startDemoService, type DemoService, type TestMediaItem } from '../support/demoService';
import { Desktop, waitFor, type HostProcess } from '../support/host';

let service: DemoService;
let desktop: Desktop;
let folder: string;

test.beforeAll(async () => {
  ensureDemoCerts();
  // Recordings come larger than the page reads whole, screenshots smaller: both ways are saved.
  service = await startDemoService({
    http: false,
    args: ['--no-simulator', '--large-media', String(2 * IN_PAGE_DOWNLOAD_LIMIT)],
  });
});

test.afterAll(async () => {
  await service?.stop();
});

test.beforeEach(async () => {
  folder = mkdtempSync(join(tmpdir(), 'orvane-archive-'));
  desktop = await Desktop.start({ archiveFolder: folder });
});

test.afterEach(async () => {
  await desktop?.stop();
  rmSync(folder, { recursive: true, force: true });
});

async function waitingItems(): Promise<TestMediaItem[]> {
  return (await service.control.mediaItems()).items.filter((item) => !item.savedUtc);
}

/**
 * The service's own digests, taken before the host can save the items: once saved, a file captured
 * more than 24 hours ago leaves the service at once.
 */
async function serviceDigests(items: TestMediaItem[]): Promise<Map<string, string>> {
  const client = await ServiceClient.signIn(service.url);
  const digests = new Map<string, string>();
  for (const item of items) digests.set(item.key, sha256(await client.get(item.downloadPath)));
  return digests;
}

/** Waits until the service has receipts for every item, then checks each file against its copy. */
async function expectSaved(
  items: TestMediaItem[],
  digests: Map<string, string>,
  timeoutMs: number,
): Promise<void> {
  const keys = new Set(items.map((item) => item.key));
  const saved = await waitFor(
    'receipts for every pending file',
    async () => {
      const all = (await service.control.mediaItems()).items.filter((item) => keys.has(item.key));
      return all.every((item) => item.savedUtc) ? all : undefined;
    },
    timeoutMs,
  );
  for (const item of saved) expect(item.savedDevice).toBeTruthy();

  const onDisk = new Set(filesUnder(folder));
  for (const item of items) {
    const name = archiveFileName(item);
    expect(name.split('/')).toHaveLength(4);
    expect(onDisk.has(name), `${name} is in the archive folder`).toBe(true);
    expect(sha256(readFileSync(join(folder, ...name.split('/'))))).toBe(digests.get(item.key));
  }
}

async function windowHidden(): Promise<void> {
  await waitFor('the window hidden', async () =>
    (await desktop.visibleWindows()).length === 0 ? true : undefined,
  );
}

test('saves every pending file, keeps saving while hidden, and stops on Quit', async () => {
  test.setTimeout(300_000);
  await desktop.startTray();
  await service.control.addPendingMedia({ count: 4 });
  const seeded = await waitingItems();
  const sizes = seeded.map((item) => item.sizeBytes ?? 0);
  expect(seeded.some((item) => item.kind === 'Recording')).toBe(true);
  expect(seeded.some((item) => item.kind === 'Screenshot')).toBe(true);
  expect(sizes.some((size) => size > IN_PAGE_DOWNLOAD_LIMIT)).toBe(true);
  expect(sizes.some((size) => size <= IN_PAGE_DOWNLOAD_LIMIT)).toBe(true);
  const seededDigests = await serviceDigests(seeded);

  const host: HostProcess = await desktop.launch();
  const page = await host.page();
  await signInThroughPage(page);

  // The first pass, started at sign-in, saves everything that was waiting.
  await expectSaved(seeded, seededDigests, 90_000);
  expect(filesUnder(folder).some((name) => name.endsWith('.part'))).toBe(false);

  await page.click('a[href="/recordings"]');
  await page.waitForFunction(
    () =>
      document.body.innerText.includes(
        'Waiting to be saved: 0 recordings (0 B) and 0 screenshots.',
      ),
    { timeout: 30_000 },
  );
  expect(await page.evaluate(() => document.body.innerText)).toContain(folder);

  // Closing the window with a folder chosen only hides it; the sync goes on in the background.
  await desktop.closeWindow(await desktop.mainWindow());
  await windowHidden();
  const later = (await service.control.addPendingMedia({ count: 2 })).items;
  await expectSaved(later, await serviceDigests(later), 120_000);
  expect(host.running).toBe(true);
  expect((await desktop.visibleWindows()).length).toBe(0);

  await desktop.chooseTrayMenuItem(1);
  expect(await host.exited).toBe(0);
});
