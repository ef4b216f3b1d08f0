// Cold start of the desktop host: process start to the console's first paint, and the memory of
// the host with its Qt WebEngine processes once the console has loaded.
//   npx tsx e2e/bench/host-start.bench.ts [runs]     (ORVANE_HOST_BIN picks the binary)
// Each run uses a fresh home, so the web profile starts empty (a true first start).
import { Desktop } from '../support/host';
import { treeMemory } from './host-memory';

const runs = Number(process.argv[2] ?? 3);

async function once(): Promise<{
  paint: number;
  paintKind: string;
  rss: number;
  pss: number;
  processes: number;
}> {
  const desktop = await Desktop.start();
  try {
    const launchedAt = Date.now();
    const host = await desktop.launch();
    const page = await host.page();
    // First contentful paint when the console draws content; first paint otherwise.
    const paintOf = (name: string) =>
      page
        .waitForFunction(
          (wanted: string) => {
            const entry = performance.getEntriesByType('paint').find((e) => e.name === wanted);
            return entry ? performance.timeOrigin + entry.startTime : false;
          },
          { timeout: 15_000 },
          name,
        )
        .then(async (handle) => ({ at: (await handle.jsonValue()) as number, kind: name }));
    const { at, kind } = await paintOf('first-contentful-paint').catch(() =>
      paintOf('first-paint'),
    );
    await new Promise((done) => setTimeout(done, 3000));
    return { paint: at - launchedAt, paintKind: kind, ...treeMemory(host.pid) };
  } finally {
    await desktop.stop();
  }
}

const results = [];
for (let i = 0; i < runs; i++) {
  const result = await once();
  results.push(result);
  console.log(
    `run ${i + 1}: process start → ${result.paintKind} ${result.paint.toFixed(0)} ms; ` +
      `memory after load: RSS ${result.rss.toFixed(0)} MiB, PSS ${result.pss.toFixed(0)} MiB over ${result.processes} processes`,
  );
}
const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
console.log(
  `median of ${runs}: first paint ${median(results.map((r) => r.paint)).toFixed(0)} ms, ` +
    `RSS ${median(results.map((r) => r.rss)).toFixed(0)} MiB, PSS ${median(results.map((r) => r.pss)).toFixed(0)} MiB`,
);
