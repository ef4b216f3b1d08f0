import { mkdirSync } from 'node:fs';

import { expect, test, type Page } from '@playwright/test';
import { authenticator } from 'otplib';

import { browserSuite } from '../support/browserSuite';
import {
  accountButton,
  ACCOUNTS,
  fillSignIn,
  openConsole,
  PASSWORD,
  signInAs,
  startPolicyProxy,
  type PolicyProxy,
} from './auth-support';

const suite = browserSuite();
let proxy: PolicyProxy;

test.beforeAll(async () => {
  proxy = await startPolicyProxy(suite.service.url);
});

test.afterAll(async () => {
  await proxy?.close();
});

async function openAccountItem(page: Page, name: string, item: string) {
  await accountButton(page, name).click();
  await page.getByRole('menuitem', { name: item }).click();
}

test('password change: checks, a wrong current password, then success', async () => {
  const { context, page, violations } = await openConsole(suite.browser);
  await signInAs(page, proxy.url, ACCOUNTS.admin.email, ACCOUNTS.admin.name);
  await openAccountItem(page, ACCOUNTS.admin.name, 'Change Password');
  const dialog = page.getByRole('dialog', { name: 'Change Password' });
  const current = dialog.getByLabel('CURRENT PASSWORD');
  const next = dialog.getByLabel('NEW PASSWORD');
  const confirm = dialog.getByLabel('CONFIRM PASSWORD');
  const update = dialog.getByRole('button', { name: 'Update Password' });

  await next.fill('short');
  await confirm.fill('other');
  await update.click();
  await expect(dialog.getByText('Required', { exact: true })).toBeVisible();
  await expect(dialog.getByText('Min 8 characters', { exact: true })).toBeVisible();
  await expect(dialog.getByText("Passwords don't match")).toBeVisible();

  await current.fill('not-my-password');
  await next.fill('NewDemoPass-2027');
  await confirm.fill('NewDemoPass-2027');
  await update.click();
  await expect(current).toHaveAttribute('aria-invalid', 'true');
  await expect(current).toHaveAccessibleDescription(/current password/i);
  await expect(next).toHaveValue('NewDemoPass-2027');

  await current.fill(PASSWORD);
  await update.click();
  await expect(dialog.getByText('Password Updated!')).toBeVisible();
  await expect(current).toHaveValue('');
  expect(violations).toEqual([]);
  await context.close();

  // The new password now signs in.
  const second = await openConsole(suite.browser);
  await second.page.goto(`${proxy.url}/`);
  await fillSignIn(second.page, ACCOUNTS.admin.email, 'NewDemoPass-2027');
  await expect(accountButton(second.page, ACCOUNTS.admin.name)).toBeVisible();
  await second.context.close();
});

test('two-factor enrolment issues recovery codes', async () => {
  const { context, page, violations } = await openConsole(suite.browser);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: proxy.url });
  await signInAs(page, proxy.url, ACCOUNTS.viewer.email, ACCOUNTS.viewer.name);
  await openAccountItem(page, ACCOUNTS.viewer.name, 'Two-Factor Auth');
  const dialog = page.getByRole('dialog', { name: 'Two-Factor Authentication' });
  await expect(dialog.getByText('Not enabled')).toBeVisible();
  await dialog.getByRole('button', { name: 'Enable two-factor authentication' }).click();
  const key = dialog.locator('.setup-key');
  await expect(key).toHaveText(/^(\S{4} )*\S{1,4}$/);
  const secret = ((await key.textContent()) ?? '').replace(/\s+/g, '');
  const verify = dialog.getByRole('button', { name: 'Verify & enable' });
  const code = dialog.getByLabel('Verification code');
  await code.fill('12345');
  await expect(verify).toBeDisabled();
  await code.fill(authenticator.generate(secret));
  await verify.click();

  await expect(dialog.getByText('Save your recovery codes')).toBeVisible();
  const codes = ((await dialog.getByLabel('Recovery codes').textContent()) ?? '')
    .split('\n')
    .filter(Boolean);
  expect(codes.length).toBeGreaterThan(3);
  await dialog.getByRole('button', { name: 'Copy all' }).click();
  await expect(dialog.getByRole('button', { name: 'Copied' })).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(codes.join('\n'));
  await expect(dialog.getByRole('button', { name: 'Copy all' })).toBeVisible({ timeout: 4000 });

  await page.keyboard.press('Escape');
  await openAccountItem(page, ACCOUNTS.viewer.name, 'Two-Factor Auth');
  await expect(dialog.getByText('Enabled', { exact: true })).toBeVisible();
  await expect(dialog.getByText(`${codes.length} recovery codes left`)).toBeVisible();
  expect(violations).toEqual([]);
  await context.close();
});

test('my activity lists this administrator’s own sign-ins', async () => {
  const { context, page } = await openConsole(suite.browser);
  await signInAs(page, proxy.url, ACCOUNTS.super.email, ACCOUNTS.super.name);
  await openAccountItem(page, ACCOUNTS.super.name, 'My Activity');
  const dialog = page.getByRole('dialog', { name: 'My Activity' });
  await expect(dialog.getByText('Admin Login Succeeded').first()).toBeVisible();
  await dialog.getByRole('button', { name: 'Security' }).click();
  await expect(page.getByRole('dialog', { name: 'Security Info' })).toContainText('Not encrypted');
  await context.close();
});

test('a profile photo is cropped to a 256 × 256 JPEG and can be removed', async () => {
  const { context, page, violations } = await openConsole(suite.browser);
  await signInAs(page, proxy.url, ACCOUNTS.super.email, ACCOUNTS.super.name);
  // A 1000 × 600 picture: red outer bands, a blue centre square.
  const png = await page.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 1000;
    canvas.height = 600;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no canvas');
    context.fillStyle = '#ff0000';
    context.fillRect(0, 0, 1000, 600);
    context.fillStyle = '#0000ff';
    context.fillRect(200, 0, 600, 600);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    const bytes = new Uint8Array(await (blob as Blob).arrayBuffer());
    return Array.from(bytes);
  });
  await openAccountItem(page, ACCOUNTS.super.name, 'View Profile');
  const dialog = page.getByRole('dialog', { name: 'View Profile' });
  const input = dialog.getByLabel('Profile picture file');

  await input.setInputFiles({
    name: 'notes.txt',
    mimeType: 'text/plain',
    buffer: Buffer.from('x'),
  });
  await expect(dialog.getByRole('alert')).toHaveText('Please choose an image file.');

  await input.setInputFiles({ name: 'me.png', mimeType: 'image/png', buffer: Buffer.from(png) });
  const photo = dialog.locator('.avatar img');
  await expect(photo).toBeVisible();
  await expect(dialog.getByRole('button', { name: 'Change photo' })).toBeVisible();
  const picture = await photo.evaluate(async (element: HTMLImageElement) => {
    await element.decode();
    const canvas = document.createElement('canvas');
    canvas.width = element.naturalWidth;
    canvas.height = element.naturalHeight;
    const context = canvas.getContext('2d');
    context?.drawImage(element, 0, 0);
    const corner = Array.from(context?.getImageData(2, 2, 1, 1).data ?? []);
    return { src: element.src.slice(0, 23), width: canvas.width, height: canvas.height, corner };
  });
  expect(picture.src).toBe('data:image/jpeg;base64,');
  expect([picture.width, picture.height]).toEqual([256, 256]);
  // Only the blue centre square survives the crop.
  expect(picture.corner[2]).toBeGreaterThan(200);
  expect(picture.corner[0]).toBeLessThan(60);
  await expect(accountButton(page, ACCOUNTS.super.name).locator('img')).toBeVisible();

  await dialog.getByRole('button', { name: 'Remove' }).click();
  await expect(dialog.getByRole('button', { name: 'Upload photo' })).toBeVisible();
  await expect(accountButton(page, ACCOUNTS.super.name).locator('img')).toHaveCount(0);
  expect(violations).toEqual([]);
  await context.close();
});

const SHOTS = '/tmp/orvane-shots';

for (const scheme of ['light', 'dark'] as const) {
  test(`screens in the ${scheme} theme`, async () => {
    mkdirSync(SHOTS, { recursive: true });
    const { context, page, violations } = await openConsole(suite.browser, {
      colorScheme: scheme,
      width: 1366,
      height: 860,
    });
    await page.goto(`${proxy.url}/`);
    await expect(page.locator('.auth-scene')).toBeVisible();
    await page.screenshot({ path: `${SHOTS}/signin-${scheme}.png` });
    await fillSignIn(page, ACCOUNTS.super.email);
    await expect(accountButton(page, ACCOUNTS.super.name)).toBeVisible();
    await accountButton(page, ACCOUNTS.super.name).click();
    await expect(page.getByRole('menuitem', { name: 'View Profile' })).toBeVisible();
    await page.screenshot({ path: `${SHOTS}/menu-${scheme}.png` });
    await page.getByRole('menuitem', { name: 'View Profile' }).click();
    await expect(page.getByRole('dialog', { name: 'View Profile' })).toBeVisible();
    await page.screenshot({ path: `${SHOTS}/profile-${scheme}.png` });
    await page.getByRole('button', { name: 'Change', exact: true }).click();
    await page.getByRole('button', { name: 'Update Password' }).click();
    await page.screenshot({ path: `${SHOTS}/password-${scheme}.png` });
    await page.getByRole('button', { name: 'Security', exact: true }).click();
    await page.screenshot({ path: `${SHOTS}/security-${scheme}.png` });
    expect(violations).toEqual([]);
    await context.close();
  });
}
