import { expect, test, type Page } from '@playwright/test';

import { browserSuite } from '../support/browserSuite';
import { PASSWORD } from './auth-support';

const suite = browserSuite();

async function signIn(
  width: number,
  { email = 'super@demo.orvaneteam.test', path = '/' }: { email?: string; path?: string } = {},
): Promise<Page> {
  const context = await suite.browser.newContext({
    viewport: { width, height: 900 },
    colorScheme: 'light',
  });
  const page = await context.newPage();
  await page.goto(`${suite.service.url}${path}`);
  await page.getByLabel('Email address').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
  await expect(page.locator('.shell')).toBeVisible();
  return page;
}

const pageTitle = (page: Page) => page.locator('.topbar-title');

test('at 860 px the navigation is a drawer', async () => {
  const page = await signIn(860);
  const menu = page.getByRole('button', { name: 'Open navigation menu' });
  const nav = page.getByRole('navigation', { name: 'Main navigation' });
  await expect(menu).toHaveAttribute('aria-expanded', 'false');
  await expect(nav).toBeHidden();
  await expect(page.getByRole('button', { name: 'Collapse sidebar' })).toHaveCount(0);

  await menu.click();
  await expect(menu).toHaveAttribute('aria-expanded', 'true');
  await expect(nav).toBeVisible();
  await expect(nav.getByRole('link', { name: 'Dashboard' })).toBeFocused();
  await page.keyboard.press('Escape');
  await expect(menu).toHaveAttribute('aria-expanded', 'false');
  await expect(nav).toBeHidden();
  await expect(menu).toBeFocused();

  await menu.click();
  await page.locator('.shell-backdrop').click({ position: { x: 800, y: 450 } });
  await expect(nav).toBeHidden();

  await menu.click();
  await nav.getByRole('link', { name: 'Employees' }).click();
  await expect(nav).toBeHidden();
  await expect(pageTitle(page)).toHaveText('Employees');
  expect(new URL(page.url()).pathname).toBe('/employees');

  await menu.click();
  await page.setViewportSize({ width: 1200, height: 900 });
  await expect(page.getByRole('button', { name: 'Open navigation menu' })).toHaveCount(0);
  await expect(nav).toBeVisible();
  await expect(page.locator('.shell-backdrop')).toHaveCount(0);
  await page.context().close();
});

test('at 861 px the sidebar stays and collapses to icons with tooltips', async () => {
  const page = await signIn(861);
  await expect(page.getByRole('button', { name: 'Open navigation menu' })).toHaveCount(0);
  const nav = page.getByRole('navigation', { name: 'Main navigation' });
  await expect(nav.getByRole('link', { name: 'Dashboard' })).toBeVisible();
  await expect(page.getByText('WORK VISIBLE. TEAMS STRONGER.')).toBeVisible();

  await page.getByRole('button', { name: 'Collapse sidebar' }).click();
  const logs = nav.getByRole('link', { name: 'Activity Logs' });
  await expect(logs).toBeVisible();
  await expect(logs).not.toContainText('Activity Logs');
  await logs.hover();
  await expect(page.getByRole('tooltip', { name: 'Activity Logs' })).toBeVisible();
  await logs.click();
  await expect(pageTitle(page)).toHaveText('Activity Logs');
  await page.getByRole('button', { name: 'Expand sidebar' }).click();
  await expect(nav.getByRole('link', { name: 'Activity Logs' })).toContainText('Activity Logs');
  await page.context().close();
});

test('the colour theme switch flips the theme and the choice survives a reload', async () => {
  const page = await signIn(1280);
  const root = page.locator('html');
  await expect(root).toHaveAttribute('data-theme', 'light');
  const toggle = page.getByRole('button', { name: 'Toggle colour theme' });
  await toggle.hover();
  await expect(page.getByRole('tooltip', { name: 'Switch to dark mode' })).toBeVisible();
  await toggle.click();
  await expect(root).toHaveAttribute('data-theme', 'dark');
  await expect(root).toHaveClass(/\bdark\b/);

  await page.reload();
  await expect(page.locator('.shell')).toBeVisible();
  await expect(root).toHaveAttribute('data-theme', 'dark');
  await expect(root).toHaveClass(/\bdark\b/);
  expect(await page.evaluate(() => localStorage.getItem('op-theme'))).toBe('dark');
  await page.getByRole('button', { name: 'Toggle colour theme' }).click();
  await expect(root).toHaveAttribute('data-theme', 'light');
  await expect(root).not.toHaveClass(/\bdark\b/);
  await page.context().close();
});

test('navigation follows the address, history and the allowed pages of the role', async () => {
  const page = await signIn(1280, { email: 'admin@demo.orvaneteam.test', path: '/settings' });
  await expect(pageTitle(page)).toHaveText('Dashboard');
  await expect.poll(() => new URL(page.url()).pathname).toBe('/');
  const nav = page.getByRole('navigation', { name: 'Main navigation' });
  await expect(nav.getByRole('link', { name: 'Settings' })).toHaveCount(0);
  await expect(nav.getByRole('link', { name: 'Virtual Machines' })).toHaveCount(0);

  await page.getByRole('searchbox', { name: 'Search VMs or employees…' }).fill('fin');
  await expect(page.getByRole('button', { name: 'Clear search' })).toBeVisible();
  await nav.getByRole('link', { name: 'Recordings' }).click();
  await expect(pageTitle(page)).toHaveText('Recordings');
  await expect(page.getByRole('searchbox', { name: 'Search VMs or employees…' })).toBeDisabled();
  await expect(page.getByRole('searchbox', { name: 'Search VMs or employees…' })).toHaveValue('');
  await page.goBack();
  await expect(pageTitle(page)).toHaveText('Dashboard');
  await page.goForward();
  await expect(pageTitle(page)).toHaveText('Recordings');
  await page.context().close();

  const monitor = await signIn(1280, { email: 'viewer@demo.orvaneteam.test' });
  await expect(pageTitle(monitor)).toHaveText('Employees');
  await expect.poll(() => new URL(monitor.url()).pathname).toBe('/employees');
  await monitor.context().close();
});

test('signing out closes the presence connection and a new sign-in opens a fresh one', async () => {
  const page = await signIn(1280);
  await expect(page.locator('.shell')).toHaveAttribute('data-live-status', 'live');
  await expect.poll(async () => (await suite.service.control.hubConnections()).count).toBe(1);

  await page.getByRole('button', { name: /Morgan Avery/ }).click();
  await page.getByRole('menuitem', { name: 'Sign Out' }).click();
  await expect(page.getByRole('button', { name: 'Sign In', exact: true })).toBeVisible();
  await expect.poll(async () => (await suite.service.control.hubConnections()).count).toBe(0);

  await page.getByLabel('Email address').fill('super@demo.orvaneteam.test');
  await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
  await expect(page.locator('.shell')).toHaveAttribute('data-live-status', 'live');
  await expect.poll(async () => (await suite.service.control.hubConnections()).count).toBe(1);
  await page.context().close();
});
