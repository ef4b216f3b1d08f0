import { Random } from '../simulator/random.js';
import type { SeedMachine } from './seedFile.js';

const FIRST = [
  'Alice',
  'Bruno',
  'Chloé',
  'Dmitri',
  'Esther',
  'Farid',
  'Grace',
  'Hiro',
  'Ines',
  'Jonas',
  'Keira',
  'Luis',
  'Maya',
  'Nils',
  'Olu',
  'Priya',
  'Quinn',
  'Rosa',
  'Sven',
  'Tariq',
  'Uma',
  'Viktor',
  'Wen',
  'Yara',
  'Zoë',
];
const LAST = [
  'Martin',
  'Okafor',
  'Lefèvre',
  'Ivanov',
  'Cohen',
  'Haddad',
  'Kim',
  'Tanaka',
  'García',
  "O'Neill",
  'Novak',
  'Silva',
  'Berg',
  'Adeyemi',
  'Sharma',
  'Walsh',
  'Moreau',
  'Larsen',
  'Khan',
  'Patel',
  'Chen',
  'Nguyen',
  'Schmidt',
  'Rossi',
];
const DEPARTMENTS = [
  'Engineering',
  'Support',
  'Finance',
  'Sales',
  'Design',
  'Operations',
  'Legal',
  'People',
];
const STATUSES: readonly [string, number][] = [
  ['Online', 70],
  ['Offline', 10],
  ['Connecting', 3],
  ['Reconnecting', 3],
  ['AgentStopped', 4],
  ['UpdateRequired', 4],
  ['Error', 3],
  ['Hibernating', 3],
];

function weighted(random: Random): string {
  const total = STATUSES.reduce((sum, [, w]) => sum + w, 0);
  let roll = random.next() * total;
  for (const [status, weight] of STATUSES) {
    roll -= weight;
    if (roll < 0) return status;
  }
  return 'Online';
}

/** The same `count` machines every time, for large-fleet demos and benchmarks. */
export function generateMachines(count: number): SeedMachine[] {
  const random = new Random(20250131);
  return Array.from({ length: count }, (_, index) => {
    const n = index + 1;
    const status = weighted(random);
    const department = random.pick(DEPARTMENTS);
    const online = status === 'Online';
    return {
      id: `vm-${n}`,
      employeeName: `${random.pick(FIRST)} ${random.pick(LAST)}`,
      department,
      name: `${department.slice(0, 3).toUpperCase()}-WS-${String(n).padStart(5, '0')}`,
      vmCode: `VM-${String(n).padStart(5, '0')}`,
      tailscaleAddress: `100.${64 + Math.floor(n / 65536)}.${Math.floor(n / 256) % 256}.${n % 256}`,
      operatingSystem: random.next() < 0.8 ? 'Windows 11 Pro 23H2' : 'Windows 10 Enterprise 22H2',
      agentVersion: status === 'UpdateRequired' ? '1.1.58' : '1.1.61',
      status,
      captureState: online ? (random.next() < 0.9 ? 'Capturing' : 'PausedLocked') : null,
      captureDetail: null,
      cpuPercent: online ? Math.round(random.next() * 1000) / 10 : null,
      memoryPercent: online ? Math.round(random.next() * 1000) / 10 : null,
      lastSeenMinutesAgo: online ? 0 : random.int(5, 60 * 24 * 3),
      displays: [{ index: 0, name: 'DISPLAY1', width: 1920, height: 1080, primary: true }],
      enrollmentState: 'Enrolled',
      tailscaleVerifiedMinutesAgo: random.int(1, 600),
      reportedTailscaleAddresses: null,
      mismatch: null,
    };
  });
}
