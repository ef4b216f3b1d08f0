import { test, type Browser } from '@playwright/test';

import { launchChromium } from './chromium';
import { startDemoService, type DemoService } from './demoService';

export interface BrowserSuite {
  readonly service: DemoService;
  readonly browser: Browser;
}

/**
 * One demo service (without its simulator) and one Chromium, shared by the tests of the file that
 * calls this at its top level; both start before its first test and stop after its last.
 */
export function browserSuite(): BrowserSuite {
  let service: DemoService | undefined;
  let browser: Browser | undefined;
  test.beforeAll(async () => {
    service = await startDemoService({ args: ['--no-simulator'] });
    browser = await launchChromium();
  });
  test.afterAll(async () => {
    await browser?.close();
    await service?.stop();
  });
  const started = <T>(value: T | undefined): T => {
    if (value === undefined) throw new Error('the browser suite has not started');
    return value;
  };
  return {
    get service() {
      return started(service);
    },
    get browser() {
      return started(browser);
    },
  };
}
