import { expect, test, type Page } from '@playwright/test';

import { browserSuite } from '../support/browserSuite';
import { PASSWORD } from './auth-support';

// The seed has 24 machines: one in error, one with its agent stopped, one needing an update.
const SEEDED_MACHINES = 24;

const suite = browserSuite();

test.afterEach(async () => {
  await suite.service.control.startHub();
});

/** Signs in and waits until the shell has its machines and a live presence connection. */
async function signIn(email = 'super@demo.orvaneteam.test'): Promise<Page> {
  const page = await (
    await suite.browser.newContext({ viewport: { width: 1440, height: 900 } })
  ).newPage();
  await page.goto(suite.service.url);
  await page.getByLabel('Email address').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
  await expect(page.locator('.shell')).toHaveAttribute('data-fleet-count', String(SEEDED_MACHINES));
  await expect(page.locator('.shell')).toHaveAttribute('data-live-status', 'live');
  return page;
}

function countMachineLoads(page: Page): () => number {
  let loads = 0;
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/api/vms') loads += 1;
  });
  return () => loads;
}

const fleetPill = (page: Page) => page.getByTestId('fleet-pill');

async function openBell(page: Page) {
  await page.getByRole('button', { name: /^(Notifications|\d+ notifications?)$/ }).click();
  return page.getByRole('dialog', { name: 'Notifications' });
}

test('signing in shows the fleet: health, alerts and posture', async () => {
  const page = await signIn();
  await expect(fleetPill(page)).toHaveText('3 need attention');
  await expect(page.getByText(/^\d+\/\d+ controls enforced$/)).toBeVisible();
  const panel = await openBell(page);
  await expect(panel.getByText('1 machine is reporting an error')).toBeVisible();
  await expect(panel.getByText('FIN-WS-09', { exact: true })).toBeVisible();
  await expect(panel).toContainText('The current state of the machines on this page.');
  await page.context().close();
});

test('a VmStatusChanged from the hub changes the machine on screen without a reload', async () => {
  const page = await signIn();
  const machineLoads = countMachineLoads(page);
  await suite.service.control.hubEvent('VmStatusChanged', { id: 'vm-9', status: 'Online' });
  await expect(fleetPill(page)).toHaveText('2 need attention');
  await suite.service.control.hubEvent('VmStatusChanged', { id: 'vm-7', status: 'Online' });
  await suite.service.control.hubEvent('VmStatusChanged', { id: 'vm-8', status: 'Online' });
  // vm-10, vm-19 and vm-11 (an unknown status word) are offline.
  await expect(fleetPill(page)).toHaveText('3 offline');
  const panel = await openBell(page);
  await expect(panel.getByText('3 machines are not reporting')).toBeVisible();
  await expect(panel.getByText('1 machine is reporting an error')).toHaveCount(0);
  expect(machineLoads()).toBe(0);
  await page.context().close();
});

test('a dropped hub connection reconnects by itself and reloads the machines', async () => {
  const page = await signIn();
  const machineLoads = countMachineLoads(page);
  const shell = page.locator('.shell');

  // Abruptly dropped, the first retry may already succeed: the reload proves the reconnect.
  await suite.service.control.dropHubConnections();
  await expect.poll(machineLoads).toBe(1);
  await expect(shell).toHaveAttribute('data-live-status', 'live');

  // With the hub away the client keeps retrying and the amber banner says so.
  await suite.service.control.stopHub('abrupt');
  await expect(page.getByText('Reconnecting to live status')).toBeVisible();
  await expect(
    page.getByText('VM states below may be a few seconds behind until this reconnects.'),
  ).toBeVisible();
  await expect(shell).toHaveAttribute('data-live-status', 'reconnecting');
  await suite.service.control.startHub();
  await expect(shell).toHaveAttribute('data-live-status', 'live', { timeout: 20_000 });
  await expect(page.getByText('Reconnecting to live status')).toHaveCount(0);
  await expect.poll(machineLoads).toBe(2);
  await page.context().close();
});

test('a hub gone for good leaves the status down until "Reconnect"', async () => {
  const page = await signIn();
  const machineLoads = countMachineLoads(page);
  const shell = page.locator('.shell');

  await suite.service.control.stopHub('close');
  await expect(shell).toHaveAttribute('data-live-status', 'down');
  await expect(page.getByText('Live status updates are not connected')).toBeVisible();
  await expect(fleetPill(page)).toHaveText('Status not updating');
  const panel = await openBell(page);
  await expect(panel.getByText('Live status is not updating')).toBeVisible();
  await page.keyboard.press('Escape');

  // Pressing it while the hub is still away only fails again.
  await page.getByRole('button', { name: 'Reconnect' }).click();
  await expect(shell).toHaveAttribute('data-live-status', 'down');
  await expect.poll(machineLoads).toBe(1);

  await suite.service.control.startHub();
  await page.getByRole('button', { name: 'Reconnect' }).click();
  await expect(shell).toHaveAttribute('data-live-status', 'live');
  await expect(page.getByText('Live status updates are not connected')).toHaveCount(0);
  await expect(fleetPill(page)).toHaveText('3 need attention');
  await expect.poll(machineLoads).toBe(2);
  await page.context().close();
});

test('a temporary password shows the blue banner instead of the machines', async () => {
  const page = await (await suite.browser.newContext()).newPage();
  await page.goto(suite.service.url);
  await page.getByLabel('Email address').fill('temp@demo.orvaneteam.test');
  await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
  await expect(page.getByText('Password change required')).toBeVisible();
  await expect(
    page.getByText(
      /Open the profile menu at the bottom of the sidebar and choose Change Password\.$/,
    ),
  ).toBeVisible();
  await expect(page.getByRole('button', { name: 'Retry' })).toHaveCount(0);
  await expect(page.getByText('Could not load virtual machines')).toHaveCount(0);
  const panel = await openBell(page);
  await expect(panel.getByText('Could not check for problems')).toBeVisible();
  await expect(panel.getByText('This is not the same as there being none.')).toBeVisible();
  await page.context().close();
});

test('a break event shows a notification and moves the employee into the break alerts', async () => {
  const page = await signIn();
  const notifications = page.getByRole('region', { name: 'Break notifications' });
  await suite.service.control.startBreak('vm-1', 900);
  await expect(notifications.getByText('Break started')).toBeVisible();
  await expect(notifications.getByText('Alice Martin started a 15 min break')).toBeVisible();
  const panel = await openBell(page);
  await expect(panel.getByText('2 employees are on a break')).toBeVisible();
  await page.keyboard.press('Escape');

  await notifications.getByRole('button', { name: 'Dismiss notification' }).click();
  await expect(notifications.getByText('Break started')).toHaveCount(0);
  await suite.service.control.endBreak('vm-1');
  await openBell(page);
  await expect(panel.getByText('1 employee is on a break')).toBeVisible();
  await expect(notifications.getByText(/Break/)).toHaveCount(0);
  await page.context().close();
});
