import { expect, test } from '@playwright/test';

import { sizeText } from '../../console/core/format';
import type { MediaArchiveStatus } from '../../console/core/wire';
import { browserSuite } from '../support/browserSuite';
import { PASSWORD } from './auth-support';

const EMAIL = 'super@demo.orvaneteam.test';

const suite = browserSuite();

async function serverStatus(): Promise<MediaArchiveStatus> {
  const login = await fetch(`${suite.service.url}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: EMAIL, password: PASSWORD, totpCode: null }),
  });
  const { accessToken } = (await login.json()) as { accessToken: string };
  const answer = await fetch(`${suite.service.url}/api/media-archive/status`, {
    headers: { Authorization: `Bearer ${accessToken}` },
  });
  return (await answer.json()) as MediaArchiveStatus;
}

test('outside the desktop app the panel shows the server figures, the app note and no buttons', async () => {
  await suite.service.control.addPendingMedia({ count: 3, kind: 'Screenshot' });
  const status = await serverStatus();
  expect(status.pendingRecordings + status.pendingScreenshotFiles).toBeGreaterThan(0);

  const page = await (await suite.browser.newContext()).newPage();
  await page.goto(`${suite.service.url}/recordings`);
  await page.getByLabel('Email address').fill(EMAIL);
  await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();

  const panel = page.getByRole('region', { name: 'Save to this computer' });
  await expect(panel).toBeVisible();
  await expect(panel).toContainText(
    `Waiting to be saved: ${status.pendingRecordings.toLocaleString('en-US')} recordings ` +
      `(${sizeText(status.pendingRecordingBytes)}) and ` +
      `${status.pendingScreenshotFiles.toLocaleString('en-US')} screenshots.`,
  );
  if (status.serverTotalBytes > 0) {
    await expect(panel).toContainText(
      `Server space free: ${sizeText(status.serverFreeBytes)} of ${sizeText(status.serverTotalBytes)}.`,
    );
  }
  await expect(panel).toContainText(
    'Saved files are removed from the server 24 hours after they were captured.',
  );
  await expect(panel).toContainText(
    "Saving is done by the OrvaneTeam desktop app on an admin's computer; open it there to choose the folder.",
  );
  await expect(panel.getByRole('button')).toHaveCount(0);
  await expect(panel.getByRole('checkbox')).toHaveCount(0);
  expect(await page.evaluate(() => 'orvaneBridge' in window || '__orvaneBridge' in window)).toBe(
    false,
  );
});
