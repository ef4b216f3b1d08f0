/**
 * Fleet benchmark: how long a sign-in takes until the whole machine list is loaded, and the
 * longest main-thread task while the service announces status changes at a steady rate.
 *
 *   npm run -w console build
 *   npx tsx e2e/bench/fleet-load.ts [--machines 5000] [--rate 200] [--seconds 10]
 */
import { parseArgs } from 'node:util';

import { launchChromium } from '../support/chromium';
import { startDemoService } from '../support/demoService';

const LONG_TASK_GOAL_MS = 100;

interface PageProbe {
  submittedAt: number | null;
  loadedAt: number | null;
  longTasks: { start: number; duration: number }[];
}

declare global {
  interface Window {
    __fleetProbe: PageProbe;
  }
}

const { values } = parseArgs({
  options: {
    machines: { type: 'string', default: '5000' },
    rate: { type: 'string', default: '200' },
    seconds: { type: 'string', default: '10' },
  },
});
const machines = Number(values.machines);
const rate = Number(values.rate);
const seconds = Number(values.seconds);

// Installed before any page script: notes the submit, the moment the list is complete, and long tasks.
function installProbe(expected: number) {
  const probe: PageProbe = { submittedAt: null, loadedAt: null, longTasks: [] };
  window.__fleetProbe = probe;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      probe.longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
  document.addEventListener('submit', () => (probe.submittedAt ??= performance.now()), true);
  new MutationObserver(() => {
    const shell = document.querySelector('.shell');
    if (
      probe.loadedAt === null &&
      shell?.getAttribute('data-fleet-count') === String(expected) &&
      shell.getAttribute('data-machines-loading') === 'false'
    ) {
      probe.loadedAt = performance.now();
    }
  }).observe(document, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: ['data-fleet-count', 'data-machines-loading'],
  });
}

function summary(tasks: { duration: number }[]): string {
  const longest = tasks.reduce((most, task) => Math.max(most, task.duration), 0);
  return `${tasks.length} long tasks, longest ${longest.toFixed(0)} ms`;
}

async function main() {
  const service = await startDemoService({
    args: ['--no-simulator', '--machines', String(machines)],
  });
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
    await page.addInitScript(installProbe, machines);
    await page.goto(service.url);
    await page.getByLabel('Email address').fill('super@demo.orvaneteam.test');
    await page.getByLabel('Password', { exact: true }).fill('DemoPass-2026');
    await page.getByRole('button', { name: 'Sign In', exact: true }).click();
    await page
      .locator(`.shell[data-fleet-count="${machines}"][data-machines-loading="false"]`)
      .waitFor({ timeout: 120_000 });
    await page.locator('.shell[data-live-status="live"]').waitFor({ timeout: 30_000 });
    const load = await page.evaluate(() => {
      const probe = window.__fleetProbe;
      const tasks = probe.longTasks.filter((task) => task.start >= (probe.submittedAt ?? 0));
      return { ms: (probe.loadedAt ?? NaN) - (probe.submittedAt ?? NaN), tasks };
    });

    const burstStart = await page.evaluate(() => performance.now());
    const { sent } = await service.control.statusBurst(rate, seconds, true);
    await page.waitForTimeout(500);
    const burst = await page.evaluate(
      (from) => window.__fleetProbe.longTasks.filter((task) => task.start >= from),
      burstStart,
    );

    console.log(`machines: ${machines}`);
    console.log(
      `sign-in submitted → machine list loaded: ${load.ms.toFixed(0)} ms (${summary(load.tasks)})`,
    );
    console.log(`status events: ${sent} over ${seconds} s (${rate}/s): ${summary(burst)}`);
    const longest = burst.reduce((most, task) => Math.max(most, task.duration), 0);
    console.log(
      `longest task during events / goal ${LONG_TASK_GOAL_MS} ms: ${(longest / LONG_TASK_GOAL_MS).toFixed(2)}` +
        (longest <= LONG_TASK_GOAL_MS ? ' (goal met)' : ' (goal missed)'),
    );
  } finally {
    await browser.close();
    await service.stop();
  }
}

await main();
