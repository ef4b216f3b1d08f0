import { defineConfig } from '@playwright/test';

// Browser tests drive Debian's Chromium against the demo service; desktop tests drive the real
// host binary under Xvfb through its DevTools endpoint. test-all.sh runs the two projects
// separately so that desktop tests, which share the host build's fixed service port, run one at a time.
export default defineConfig({
  timeout: 60_000,
  expect: { timeout: 10_000 },
  retries: 0,
  reporter: [['list']],
  outputDir: '../build/e2e-results',
  projects: [
    { name: 'browser', testDir: './browser' },
    { name: 'desktop', testDir: './desktop', timeout: 120_000 },
  ],
});
