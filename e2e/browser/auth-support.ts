import { randomBytes } from 'node:crypto';

import { expect, type Browser, type BrowserContext, type Page } from '@playwright/test';

export const PASSWORD = 'DemoPass-2026';

export const ACCOUNTS = {
  super: { email: 'super@demo.orvaneteam.test', name: 'Morgan Avery', role: 'Super Administrator' },
  admin: { email: 'admin@demo.orvaneteam.test', name: 'Riley Chen', role: 'Administrator' },
  viewer: { email: 'viewer@demo.orvaneteam.test', name: 'Sam Patel', role: 'Read-Only Monitor' },
  mfa: { email: 'mfa@demo.orvaneteam.test', name: '', role: 'Administrator' },
  employee: { email: 'employee@demo.orvaneteam.test', name: 'Alice Martin', role: '' },
} as const;

/** The policy the desktop host gives the console, with a fresh nonce per served entry page. */
function policy(serviceUrl: string, nonce: string): string {
  const socket = serviceUrl.replace(/^http/, 'ws');
  return [
    "default-src 'self'",
    "script-src 'self'",
    `style-src 'self' 'unsafe-inline' 'nonce-${nonce}'`,
    "img-src 'self' data: blob:",
    "media-src 'self' blob:",
    "font-src 'self' data:",
    `connect-src 'self' ${socket}`,
  ].join('; ');
}

export interface ConsolePage {
  context: BrowserContext;
  page: Page;
  /** Content Security Policy violations and console errors naming the policy. */
  violations: string[];
}

/**
 * A fresh browser context whose console pages are served under the desktop host's Content
 * Security Policy, reporting every violation.
 */
export async function openConsole(
  browser: Browser,
  serviceUrl: string,
  options: { colorScheme?: 'light' | 'dark'; width?: number; height?: number } = {},
): Promise<ConsolePage> {
  const context = await browser.newContext({
    viewport: { width: options.width ?? 1280, height: options.height ?? 860 },
    colorScheme: options.colorScheme ?? 'light',
  });
  await context.route(`${serviceUrl}/**`, async (route) => {
    const request = route.request();
    const path = new URL(request.url()).pathname;
    if (
      request.resourceType() !== 'document' ||
      request.method() !== 'GET' ||
      path.startsWith('/api/')
    ) {
      return route.continue();
    }
    const response = await route.fetch();
    const nonce = randomBytes(16).toString('base64');
    const body = (await response.text()).replaceAll('__CSP_NONCE__', nonce);
    return route.fulfill({
      response,
      body,
      headers: { ...response.headers(), 'content-security-policy': policy(serviceUrl, nonce) },
    });
  });
  const violations: string[] = [];
  await context.exposeBinding('__reportViolation', (_source, text: string) => {
    violations.push(text);
  });
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      const report = (window as unknown as { __reportViolation: (text: string) => void })
        .__reportViolation;
      report(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) violations.push(message.text());
  });
  return { context, page, violations };
}

export async function fillSignIn(page: Page, email: string, password = PASSWORD): Promise<void> {
  await page.getByLabel('Email address').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
}

/** The account button at the foot of the sidebar, named by the person it shows. */
export function accountButton(page: Page, name: string) {
  return page.locator('.account-button').filter({ hasText: name });
}

export async function signInAs(page: Page, serviceUrl: string, email: string, name: string) {
  await page.goto(`${serviceUrl}/`);
  await fillSignIn(page, email);
  await expect(accountButton(page, name)).toBeVisible();
}
