import { expect, test } from '@playwright/test';
import { APP_ORIGIN, Desktop, WINDOW_TITLE, waitFor } from '../support/host';

let desktop: Desktop;

test.beforeEach(async () => {
  desktop = await Desktop.start();
});

test.afterEach(async () => {
  await desktop.stop();
});

test('the window shows the console under the app origin with the product title, centred', async () => {
  const host = await desktop.launch();
  const page = await host.page();
  expect(page.url()).toBe(`${APP_ORIGIN}/index.html`);
  expect(await page.evaluate(() => ({ origin: location.origin, secure: isSecureContext }))).toEqual(
    {
      origin: APP_ORIGIN,
      secure: true,
    },
  );
  expect(await page.title()).toBe(WINDOW_TITLE);
  expect(
    await page.evaluate(() =>
      document.querySelector('meta[name="robots"]')?.getAttribute('content'),
    ),
  ).toBe('noindex, nofollow');
  const [window] = await waitFor('a visible window', async () => {
    const visible = await desktop.visibleWindows();
    return visible.length ? visible : undefined;
  });
  const geometry = await desktop.windowGeometry(window!);
  expect(geometry).toMatchObject({ width: 1440, height: 900, x: 80, y: 50 });
});

test('the entry page carries a Content Security Policy with a nonce that changes on every load', async () => {
  const host = await desktop.launch();
  const page = await host.page();
  const policyAndNonce = () =>
    page.evaluate(() => {
      const first = document.head.firstElementChild;
      return {
        isPolicy: first?.getAttribute('http-equiv') === 'Content-Security-Policy',
        policy: first?.getAttribute('content') ?? '',
        nonce: document.querySelector('style')?.nonce ?? '',
        placeholderLeft: document.documentElement.outerHTML.includes('__CSP_NONCE__'),
      };
    });
  const first = await policyAndNonce();
  expect(first.isPolicy).toBe(true);
  expect(first.placeholderLeft).toBe(false);
  expect(first.nonce).toMatch(/^[A-Za-z0-9+/]{22}==$/);
  expect(first.policy).toContain(
    `style-src 'self' 'unsafe-inline' 'nonce-${first.nonce}' https://fonts.googleapis.com`,
  );
  for (const directive of [
    "default-src 'self'",
    "script-src 'self'",
    "img-src 'self' data: blob: https://127.0.0.1:47444",
    "media-src 'self' blob:",
    "font-src 'self' data: https://fonts.gstatic.com",
    "connect-src 'self' https://127.0.0.1:47444 wss://127.0.0.1:47444",
  ]) {
    expect(first.policy).toContain(directive);
  }

  await page.reload();
  const second = await policyAndNonce();
  expect(second.nonce).toMatch(/^[A-Za-z0-9+/]{22}==$/);
  expect(second.nonce).not.toBe(first.nonce);

  // The policy is in force: an inline script planted in the page does not run.
  const inlineRan = await page.evaluate(async () => {
    const script = document.createElement('script');
    script.textContent = 'window.__inlineRan = true;';
    document.body.append(script);
    await new Promise((done) => setTimeout(done, 100));
    return (window as unknown as { __inlineRan?: boolean }).__inlineRan === true;
  });
  expect(inlineRan).toBe(false);
});

test('a path outside the compiled-in files answers the entry page', async () => {
  const host = await desktop.launch();
  const page = await host.page();
  for (const path of ['/employee', '/no/such/file.js', '/assets/index-gone.js']) {
    await page.goto(`${APP_ORIGIN}${path}?view=x`);
    expect(await page.title()).toBe(WINDOW_TITLE);
    expect(await page.evaluate(() => document.getElementById('root') !== null)).toBe(true);
  }
  // An SVG only draws when it is served as image/svg+xml.
  const iconWidth = await page.evaluate(async () => {
    const image = new Image();
    image.src = '/favicon.svg';
    await image.decode();
    return image.naturalWidth;
  });
  expect(iconWidth).toBeGreaterThan(0);
});

test('local storage survives a restart of the host', async () => {
  const first = await desktop.launch();
  const page = await first.page();
  // A key the console never touches, so only the profile decides whether it survives.
  await page.evaluate(() => localStorage.setItem('orvaneteam.test.persisted', 'yes'));
  // Without an archive folder, closing the window ends the host in the ordinary way.
  await desktop.closeWindow(await desktop.mainWindow());
  expect(await first.exited).toBe(0);

  const second = await desktop.launch();
  const again = await second.page();
  expect(await again.evaluate(() => localStorage.getItem('orvaneteam.test.persisted'))).toBe('yes');
});
