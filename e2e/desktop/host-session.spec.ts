import { expect, test } from '@playwright/test';
import type { Page } from 'puppeteer-core';
import { startDemoService, type DemoService } from '../support/demoService';
import { Desktop, waitFor } from '../support/host';

// The real console in the real host against the demo service over HTTPS (trusted through the CA
// built into the host): sign-in works from the app's origin, and the session survives a restart
// through the persistent profile (had-session flag in local storage, refresh cookie on disk).

let desktop: Desktop;
let service: DemoService;

test.beforeEach(async () => {
  service = await startDemoService({ http: false });
  desktop = await Desktop.start();
});

test.afterEach(async () => {
  await desktop.stop();
  await service.stop();
});

const bodyText = (page: Page) => page.evaluate(() => document.body.innerText);

async function showsText(page: Page, text: string): Promise<void> {
  await waitFor(`"${text}" on the page`, async () =>
    (await bodyText(page)).includes(text) ? true : undefined,
  );
}

test('an administrator signs in inside the host and is still signed in after a restart', async () => {
  const first = await desktop.launch();
  const page = await first.page();
  await showsText(page, 'Welcome back');
  await page.locator('::-p-aria(Email address)').fill('admin@demo.orvaneteam.test');
  await page.locator('input[type="password"]').fill('DemoPass-2026');
  await page.locator('::-p-aria(Sign In)').click();
  await showsText(page, 'Riley Chen');

  await desktop.closeWindow(await desktop.mainWindow());
  expect(await first.exited).toBe(0);

  const second = await desktop.launch();
  const again = await second.page();
  await showsText(again, 'Riley Chen');
  expect(await bodyText(again)).not.toContain('Welcome back');
});
