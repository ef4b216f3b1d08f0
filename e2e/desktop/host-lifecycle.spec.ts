import { expect, test } from '@playwright/test';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Desktop, type HostProcess, waitFor } from '../support/host';

let desktop: Desktop;
let folder: string;

test.beforeEach(async () => {
  desktop = await Desktop.start();
  folder = mkdtempSync(join(tmpdir(), 'orvane-archive-'));
});

test.afterEach(async () => {
  await desktop.stop();
  rmSync(folder, { recursive: true, force: true });
});

async function windowVisible(expected: boolean): Promise<void> {
  await waitFor(`the window ${expected ? 'shown' : 'hidden'}`, async () =>
    (await desktop.visibleWindows()).length > 0 === expected ? true : undefined,
  );
}

/** Waits until the console has loaded, so that the start-up steps are all done. */
async function started(host: HostProcess): Promise<void> {
  await host.page();
  await desktop.mainWindow();
}

for (const { args, hidden } of [
  { args: ['--minimized'], hidden: true },
  { args: ['--verbose', '--minimized', 'extra'], hidden: true },
  { args: ['--Minimized'], hidden: false },
  { args: ['--minimized=1'], hidden: false },
  { args: ['-minimized'], hidden: false },
]) {
  test(`started with ${args.join(' ')} the window is ${hidden ? 'hidden' : 'shown'}`, async () => {
    const host = await desktop.launch({ args });
    await started(host);
    await windowVisible(!hidden);
    // Give a late show a chance to happen before concluding.
    await new Promise((done) => setTimeout(done, 1000));
    expect((await desktop.visibleWindows()).length > 0).toBe(!hidden);
    expect(host.running).toBe(true);
  });
}

test('a second launch ends with code 0 and reveals the running window', async () => {
  const host = await desktop.launch({ args: ['--minimized'] });
  await started(host);
  await windowVisible(false);

  expect(await desktop.launchSecond(['--minimized', 'some', 'args'])).toBe(0);
  await windowVisible(true);
  expect(await desktop.allWindows()).toHaveLength(1);
  expect(host.running).toBe(true);

  expect(await desktop.launchSecond()).toBe(0);
  expect(await desktop.allWindows()).toHaveLength(1);
});

test('a socket left by a killed instance does not stop the next start', async () => {
  const crashed = await desktop.launch();
  await started(crashed);
  await crashed.stop(); // SIGKILL: the socket file stays behind

  const next = await desktop.launch();
  await started(next);
  await windowVisible(true);
  expect(await desktop.launchSecond()).toBe(0);
  expect(next.running).toBe(true);
});

test('closing the window with an archive folder keeps the host running hidden, with the page intact', async () => {
  desktop.writeSettings(folder);
  const host = await desktop.launch();
  await started(host);
  const page = await host.page();
  await page.evaluate(() => ((window as unknown as { marker: string }).marker = 'still here'));

  await desktop.closeWindow(await desktop.mainWindow());
  await windowVisible(false);
  await new Promise((done) => setTimeout(done, 1000));
  expect(host.running).toBe(true);

  expect(await desktop.launchSecond()).toBe(0);
  await windowVisible(true);
  expect(await page.evaluate(() => (window as unknown as { marker: string }).marker)).toBe(
    'still here',
  );
});

test('closing the window without an archive folder ends the host with code 0', async () => {
  const host = await desktop.launch();
  await started(host);
  await desktop.closeWindow(await desktop.mainWindow());
  expect(await host.exited).toBe(0);
});

test('a stored folder that no longer exists is not loaded, so closing ends the host', async () => {
  desktop.writeSettings(join(folder, 'gone'));
  const host = await desktop.launch();
  await started(host);
  await desktop.closeWindow(await desktop.mainWindow());
  expect(await host.exited).toBe(0);
});

test.describe('with a notification area', () => {
  test.beforeEach(async () => {
    await desktop.startTray();
  });

  test('left-clicking the tray icon reveals the hidden window', async () => {
    desktop.writeSettings(folder);
    const host = await desktop.launch({ args: ['--minimized'] });
    await started(host);
    await windowVisible(false);
    await desktop.clickTrayIcon(1);
    await windowVisible(true);
  });

  test('"Open OrvaneTeam" reveals the window hidden by a close', async () => {
    desktop.writeSettings(folder);
    const host = await desktop.launch();
    await started(host);
    await desktop.closeWindow(await desktop.mainWindow());
    await windowVisible(false);
    await desktop.chooseTrayMenuItem(0);
    await windowVisible(true);
    expect(host.running).toBe(true);
  });

  test('"Quit (stops saving recordings)" ends the host with code 0 even while hidden with a folder', async () => {
    desktop.writeSettings(folder);
    const host = await desktop.launch({ args: ['--minimized'] });
    await started(host);
    await windowVisible(false);
    await desktop.chooseTrayMenuItem(1);
    expect(await host.exited).toBe(0);
  });
});
