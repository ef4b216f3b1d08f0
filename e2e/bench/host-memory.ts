import { readdirSync, readFileSync } from 'node:fs';

/** The process and all its descendants (the host and its Qt WebEngine processes). */
export function processTree(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // the process ended meanwhile
    }
  }
  const tree: number[] = [];
  const pending = [root];
  while (pending.length) {
    const pid = pending.pop()!;
    tree.push(pid);
    pending.push(...(children.get(pid) ?? []));
  }
  return tree;
}

function kib(file: string, key: string): number {
  try {
    const match = new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(readFileSync(file, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

/** Resident and proportional set sizes of the whole tree, in MiB. */
export function treeMemory(root: number): { rss: number; pss: number; processes: number } {
  const pids = processTree(root);
  let rss = 0;
  let pss = 0;
  for (const pid of pids) {
    rss += kib(`/proc/${pid}/status`, 'VmRSS');
    pss += kib(`/proc/${pid}/smaps_rollup`, 'Pss');
  }
  return { rss: rss / 1024, pss: pss / 1024, processes: pids.length };
}

/** One process's resident set size, in MiB; 0 once it has ended. */
export function processRss(pid: number): number {
  return kib(`/proc/${pid}/status`, 'VmRSS') / 1024;
}

export function treeRss(root: number): number {
  return processTree(root).reduce((sum, pid) => sum + processRss(pid), 0);
}

/** Samples the tree's RSS while `work` runs; answers the peak in MiB. */
export async function peakRss<T>(
  root: number,
  work: () => Promise<T>,
): Promise<{ result: T; peak: number }> {
  let peak = treeRss(root);
  const timer = setInterval(() => {
    peak = Math.max(peak, treeRss(root));
  }, 25);
  try {
    const result = await work();
    peak = Math.max(peak, treeRss(root));
    return { result, peak };
  } finally {
    clearInterval(timer);
  }
}

/** User and system CPU ticks of a process or thread, from its `stat` file; 0 once it has ended. */
function cpuTicks(statFile: string): number {
  try {
    const stat = readFileSync(statFile, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return 0;
  }
}

const USER_HZ = 100;

/** CPU time (user + system, all threads) used so far by the tree, in seconds. */
export function treeCpuSeconds(root: number): number {
  return processTree(root).reduce((sum, pid) => sum + cpuTicks(`/proc/${pid}/stat`), 0) / USER_HZ;
}

/** CPU seconds used so far by the parts of the host's process tree. */
export interface HostCpu {
  /** The host's own process: window, bridge, upload endpoint, and the web engine's browser side. */
  hostProcess: number;
  /** Of `hostProcess`: Qt's pooled threads, where the archive writes run. */
  pooledThreads: number;
  /** The web engine's page renderers. */
  renderers: number;
  /** The web engine's other processes. */
  otherProcesses: number;
}

function threadName(statFile: string): string {
  try {
    const stat = readFileSync(statFile, 'utf8');
    return stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
  } catch {
    return '';
  }
}

function isRenderer(pid: number): boolean {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
  } catch {
    return false;
  }
}

export function hostCpuSeconds(root: number): HostCpu {
  const cpu: HostCpu = { hostProcess: 0, pooledThreads: 0, renderers: 0, otherProcesses: 0 };
  const [host, ...children] = processTree(root);
  cpu.hostProcess = cpuTicks(`/proc/${host}/stat`) / USER_HZ;
  let threads: string[] = [];
  try {
    threads = readdirSync(`/proc/${host}/task`);
  } catch {
    // the host has ended
  }
  for (const thread of threads) {
    const statFile = `/proc/${host}/task/${thread}/stat`;
    if (threadName(statFile) === 'Thread (pooled)')
      cpu.pooledThreads += cpuTicks(statFile) / USER_HZ;
  }
  for (const child of children) {
    const seconds = cpuTicks(`/proc/${child}/stat`) / USER_HZ;
    if (isRenderer(child)) cpu.renderers += seconds;
    else cpu.otherProcesses += seconds;
  }
  return cpu;
}
