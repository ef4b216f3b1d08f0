import { readFile } from 'node:fs/promises';
import type { Role, SecurityPosture, TabAccess, VmItem } from '../../../console/core/wire/index.js';
import type { SsoConnectionSeed } from '../auth/ssoStore.js';

/** Times in the seed are relative to the service's start, so the demo always looks current. */
export interface SeedAdministrator {
  id: string;
  email: string;
  displayName: string;
  role: Role;
  password: string;
  temporaryPassword?: boolean;
  totpSecret?: string | null;
  recoveryCodes?: string[];
  createdDaysAgo: number;
  lastLoginMinutesAgo?: number | null;
  canExportLogs?: boolean;
  capabilities?: string[];
  tabAccess?: TabAccess[];
}

export interface SeedEmployee {
  id: string;
  email: string;
  displayName: string;
  virtualMachineId: string | null;
  password: string;
}

export interface SeedMismatch {
  minutesAgo: number;
  verdict: string | null;
  addresses: string | null;
  refused?: boolean;
  dismissedMinutesAgo?: number | null;
}

/** A machine as the seed file gives it: the VM item's own fields, with times relative to start. */
export interface SeedMachine extends Pick<
  VmItem,
  | 'id'
  | 'employeeName'
  | 'department'
  | 'name'
  | 'vmCode'
  | 'tailscaleAddress'
  | 'operatingSystem'
  | 'agentVersion'
  | 'status'
  | 'captureState'
  | 'captureDetail'
  | 'cpuPercent'
  | 'memoryPercent'
  | 'displays'
  | 'enrollmentState'
  | 'reportedTailscaleAddresses'
> {
  lastSeenMinutesAgo?: number | null;
  tailscaleVerifiedMinutesAgo?: number | null;
  mismatch?: SeedMismatch | null;
}

export interface SeedViolation {
  id: string;
  virtualMachineId: string;
  kind: string;
  detectedMinutesAgo: number;
  lockoutInEffect: boolean;
  cleared: boolean;
}

export interface SeedBreak {
  virtualMachineId: string;
  startedMinutesAgo: number;
  plannedMinutes: number;
  endedMinutesAgo?: number | null;
}

export interface SeedMedia {
  key: string;
  kind: 'Recording' | 'Screenshot';
  virtualMachineId: string;
  capturedMinutesAgo: number;
  fileExtension: string | null;
  /** Device that already saved it, when it was saved. */
  savedOn?: string | null;
}

export interface SeedFile {
  administrators: SeedAdministrator[];
  employees: SeedEmployee[];
  ssoConnections: SsoConnectionSeed[];
  machines: SeedMachine[];
  securityViolations: SeedViolation[];
  maintenance: string[];
  installRequests: { id: string; virtualMachineId: string; processName: string }[];
  fileTransferRequests: {
    id: string;
    virtualMachineId: string;
    fileName: string;
    site: string | null;
  }[];
  breaks: SeedBreak[];
  media: SeedMedia[];
  posture: SecurityPosture;
  orvaneDnsEnabled: boolean;
  serverStorage: { totalBytes: number; usedBytes: number };
}

const LISTS: (keyof SeedFile)[] = [
  'administrators',
  'employees',
  'ssoConnections',
  'machines',
  'securityViolations',
  'maintenance',
  'installRequests',
  'fileTransferRequests',
  'breaks',
  'media',
];

export async function readSeedFile(file: string): Promise<SeedFile> {
  const parsed: unknown = JSON.parse(await readFile(file, 'utf8'));
  if (typeof parsed !== 'object' || parsed === null) throw new Error(`${file}: not a JSON object`);
  const seed = parsed as Partial<SeedFile>;
  for (const list of LISTS) {
    if (!Array.isArray(seed[list])) throw new Error(`${file}: "${list}" must be a list`);
  }
  return {
    posture: { enforcedCount: 0, totalCount: 0 },
    orvaneDnsEnabled: false,
    serverStorage: { totalBytes: 500 * 1024 ** 3, usedBytes: 120 * 1024 ** 3 },
    ...seed,
  } as SeedFile;
}
