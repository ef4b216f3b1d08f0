import { expect, test } from '@playwright/test';
import { authenticator } from 'otplib';

import { browserSuite } from '../support/browserSuite';
import {
  accountButton,
  ACCOUNTS,
  fillSignIn,
  openConsole,
  PASSWORD,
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

test.afterEach(async () => {
  await suite.service.control.resetSignInLimits();
});

for (const key of ['super', 'admin', 'viewer'] as const) {
  const account = ACCOUNTS[key];
  test(`${account.role} signs in; the access token stays out of storage`, async () => {
    const { context, page, violations } = await openConsole(suite.browser);
    await page.goto(`${proxy.url}/`);
    await expect(page.getByRole('heading', { name: 'Welcome back' })).toBeVisible();
    const login = page.waitForResponse((response) => response.url().endsWith('/api/auth/login'));
    // The live status hub connects under the policy too: its handshake answer arrives.
    const hubAnswered = new Promise<void>((resolve) => {
      page.on('websocket', (socket) => {
        if (socket.url().includes('/hubs/monitor')) socket.once('framereceived', () => resolve());
      });
    });
    await fillSignIn(page, account.email);
    const token = ((await (await login).json()) as { accessToken: string }).accessToken;
    const button = accountButton(page, account.name);
    await expect(button).toBeVisible();
    await expect(button).toContainText(account.role);

    const stored = await page.evaluate(() => {
      const values: string[] = [];
      for (const area of [localStorage, sessionStorage]) {
        for (let index = 0; index < area.length; index += 1) {
          const name = area.key(index) ?? '';
          values.push(`${name}=${area.getItem(name) ?? ''}`);
        }
      }
      return values;
    });
    expect(token.length).toBeGreaterThan(20);
    expect(stored.some((entry) => entry.includes(token))).toBe(false);
    expect(stored.some((entry) => /eyJ[\w-]+\.[\w-]+\./.test(entry))).toBe(false);
    expect(stored).toContain('orvanepro.hadSession=1');

    await hubAnswered;

    // A reload resumes the session from the refresh cookie.
    await page.reload();
    await expect(accountButton(page, account.name)).toBeVisible();
    expect(violations).toEqual([]);
    await context.close();
  });
}

test('second factor with an authenticator code', async () => {
  const { context, page, violations } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  await fillSignIn(page, ACCOUNTS.mfa.email);
  const code = page.getByLabel('Authenticator code');
  await expect(code).toBeFocused();
  await expect(page.getByRole('heading', { name: 'Verify it’s you' })).toBeVisible();
  await code.fill(authenticator.generate('JBSWY3DPEHPK3PXP'));
  await page.getByRole('button', { name: 'Verify', exact: true }).click();
  await expect(page.locator('.account-button')).toBeVisible();
  expect(violations).toEqual([]);
  await context.close();
});

test('an administrator’s wrong password falls through to the employee sign-in’s text', async () => {
  const { context, page } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  const employeeLogin = page.waitForResponse((response) =>
    response.url().endsWith('/api/employee/auth/login'),
  );
  await fillSignIn(page, ACCOUNTS.admin.email, 'wrong-password');
  const answer = await employeeLogin;
  expect(answer.status()).toBe(401);
  const body = (await answer.json().catch(() => ({}))) as { message?: string };
  const alert = page.getByRole('alert');
  await expect(alert).toHaveText(body.message ?? 'Sign in failed.');
  await expect(page.getByLabel('Password', { exact: true })).toHaveValue('wrong-password');
  await context.close();
});

test('repeated failures stop at the attempts limit without an employee sign-in', async () => {
  const { context, page } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  const email = 'nobody@demo.orvaneteam.test';
  for (let attempt = 0; attempt < 5; attempt += 1) {
    await fillSignIn(page, email, `wrong-${attempt}`);
    await expect(page.getByRole('alert')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Sign In', exact: true })).toBeEnabled();
  }
  const employeeCalls: string[] = [];
  page.on('request', (request) => {
    if (request.url().endsWith('/api/employee/auth/login')) employeeCalls.push(request.url());
  });
  await fillSignIn(page, email, 'wrong-again');
  await expect(page.getByRole('alert')).toHaveText(
    'Too many attempts. Please wait a minute and try again.',
  );
  expect(employeeCalls).toEqual([]);
  await context.close();
});

test('an employee signs in and lands on the portal', async () => {
  const { context, page } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  await fillSignIn(page, ACCOUNTS.employee.email);
  await page.waitForURL((url) => url.pathname === '/employee');
  const token = await page.evaluate(() => sessionStorage.getItem('orvanepro.employee.token'));
  expect(token).toBeTruthy();
  await context.close();
});

test('single sign-on: continue signs in, cancel reports it', async () => {
  const { context, page, violations } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  await page.getByRole('button', { name: 'Continue with Google Workspace' }).click();
  await page.getByRole('button', { name: 'Cancel' }).click();
  await expect(
    page.getByText('Single sign-on did not complete. Please try again or use your password.'),
  ).toBeVisible();
  expect(new URL(page.url()).searchParams.has('sso')).toBe(false);

  await page.getByRole('button', { name: 'Continue with Google Workspace' }).click();
  await page.getByRole('button', { name: 'Continue', exact: true }).click();
  await expect(accountButton(page, ACCOUNTS.super.name)).toBeVisible();
  expect(new URL(page.url()).origin).toBe(proxy.url);
  expect(new URL(page.url()).searchParams.has('sso')).toBe(false);
  expect(await page.evaluate(() => localStorage.getItem('orvanepro.hadSession'))).toBe('1');
  expect(violations).toEqual([]);
  await context.close();
});

test('an ended session shows the expiry notice, which goes on submit', async () => {
  const { context, page } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  await fillSignIn(page, ACCOUNTS.viewer.email);
  await expect(accountButton(page, ACCOUNTS.viewer.name)).toBeVisible();
  await suite.service.control.revokeRefreshTokens(ACCOUNTS.viewer.email);
  // A new page holds no access token: its first call is answered 401 and the refresh is refused.
  await page.reload();
  const notice = page.getByText('Your session expired — please sign in again.');
  await expect(notice).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('orvanepro.hadSession'))).toBeNull();
  await fillSignIn(page, ACCOUNTS.viewer.email, PASSWORD);
  await expect(accountButton(page, ACCOUNTS.viewer.name)).toBeVisible();
  await expect(notice).toHaveCount(0);
  await context.close();
});

test('remember me keeps the email for the next visit', async () => {
  const { context, page } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  await page.getByRole('checkbox', { name: 'Remember me' }).click();
  await fillSignIn(page, ` ${ACCOUNTS.admin.email} `);
  await expect(accountButton(page, ACCOUNTS.admin.name)).toBeVisible();
  await page.evaluate(() => localStorage.removeItem('orvanepro.hadSession'));
  await page.reload();
  await expect(page.getByLabel('Email address')).toHaveValue(ACCOUNTS.admin.email);
  await expect(page.getByRole('checkbox', { name: 'Remember me' })).toBeChecked();
  await context.close();
});

test('the served policy is in force and violations are caught', async () => {
  const { context, page, violations } = await openConsole(suite.browser);
  await page.goto(`${proxy.url}/`);
  await expect(page.getByRole('heading', { name: 'Welcome back' })).toBeVisible();
  const applied = await page.evaluate(() => {
    const style = document.createElement('style');
    style.textContent = 'body { outline: 1px solid red; }';
    document.head.append(style);
    return style.sheet !== null && getComputedStyle(document.body).outlineStyle === 'solid';
  });
  expect(applied).toBe(false);
  await expect.poll(() => violations.length).toBeGreaterThan(0);
  await context.close();
});
