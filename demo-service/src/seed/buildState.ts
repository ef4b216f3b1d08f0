import type { SecurityViolation, VmItem } from '../../../console/core/wire/index.js';
import {
  AccountStore,
  defaultTabAccess,
  recoveryCodeHash,
  type Administrator,
} from '../accounts/accountStore.js';
import { hashPassword } from '../auth/passwords.js';
import type { BreakRecord } from '../fleet/breaks.js';
import type { FleetData } from '../fleet/fleet.js';
import type { MediaStore } from '../media/mediaStore.js';
import { generateMachines } from './generateMachines.js';
import type { SeedFile, SeedMachine } from './seedFile.js';

const MINUTE = 60_000;

function ago(now: number, minutes: number | null | undefined): string | null {
  return minutes === null || minutes === undefined
    ? null
    : new Date(now - minutes * MINUTE).toISOString();
}

function machineItem(seed: SeedMachine, now: number): VmItem {
  const { lastSeenMinutesAgo, tailscaleVerifiedMinutesAgo, mismatch, ...rest } = seed;
  return {
    captureState: null,
    captureDetail: null,
    cpuPercent: null,
    memoryPercent: null,
    displays: [],
    enrollmentState: 'Enrolled',
    reportedTailscaleAddresses: null,
    ...rest,
    lastSeenUtc: ago(now, lastSeenMinutesAgo),
    tailscaleVerifiedUtc: ago(now, tailscaleVerifiedMinutesAgo),
    mismatchedTailscaleUtc: mismatch ? ago(now, mismatch.minutesAgo) : null,
    mismatchedTailscaleVerdict: mismatch?.verdict ?? null,
    mismatchedTailscaleAddresses: mismatch?.addresses ?? null,
    mismatchedTailscaleRefused: mismatch ? (mismatch.refused ?? false) : null,
    mismatchedTailscaleDismissedUtc: mismatch ? ago(now, mismatch.dismissedMinutesAgo) : null,
  };
}

export async function buildAccounts(seed: SeedFile, now: number): Promise<AccountStore> {
  const store = new AccountStore();
  const admins = await Promise.all(
    seed.administrators.map(async (a): Promise<Administrator> => ({
      id: a.id,
      email: a.email,
      displayName: a.displayName,
      role: a.role,
      status: 'Active',
      avatarUrl: null,
      lastLoginUtc: ago(now, a.lastLoginMinutesAgo),
      createdUtc: new Date(now - a.createdDaysAgo * 24 * 60 * MINUTE).toISOString(),
      canExportLogs: a.canExportLogs ?? false,
      passwordHash: await hashPassword(a.password),
      mustChangePassword: a.temporaryPassword ?? false,
      totpSecret: a.totpSecret ?? null,
      pendingTotpSecret: null,
      recoveryCodeHashes: (a.recoveryCodes ?? []).map(recoveryCodeHash),
      capabilities: a.capabilities ?? [],
      tabAccess: a.tabAccess ?? defaultTabAccess(a.role),
    })),
  );
  admins.forEach((a) => store.addAdministrator(a));
  const employees = await Promise.all(
    seed.employees.map(async (e) => ({
      id: e.id,
      email: e.email,
      displayName: e.displayName,
      virtualMachineId: e.virtualMachineId,
      passwordHash: await hashPassword(e.password),
    })),
  );
  employees.forEach((e) => store.addEmployee(e));
  return store;
}

/** The fleet from the seed; with `machineCount`, generated machines replace the seed's. */
export function buildFleetData(
  seed: SeedFile,
  now: number,
  machineCount: number | null,
): FleetData {
  const machines = (machineCount === null ? seed.machines : generateMachines(machineCount)).map(
    (m) => machineItem(m, now),
  );
  const names = new Map(machines.map((m) => [m.id, m.employeeName]));
  const known = (item: { virtualMachineId: string }) => names.has(item.virtualMachineId);
  const violations: SecurityViolation[] = seed.securityViolations.filter(known).map((v) => ({
    id: v.id,
    virtualMachineId: v.virtualMachineId,
    employeeName: names.get(v.virtualMachineId) ?? '',
    kind: v.kind,
    detectedUtc: new Date(now - v.detectedMinutesAgo * MINUTE).toISOString(),
    lockoutInEffect: v.lockoutInEffect,
    cleared: v.cleared,
  }));
  const breaks: BreakRecord[] = seed.breaks.filter(known).map((b) => ({
    virtualMachineId: b.virtualMachineId,
    who: names.get(b.virtualMachineId) ?? '',
    startedAt: now - b.startedMinutesAgo * MINUTE,
    plannedSeconds: b.plannedMinutes * 60,
    endedAt:
      b.endedMinutesAgo === null || b.endedMinutesAgo === undefined
        ? null
        : now - b.endedMinutesAgo * MINUTE,
    // A break that already runs over was announced before the service started.
    overstayAnnounced: b.startedMinutesAgo > b.plannedMinutes,
  }));
  return {
    machines,
    violations,
    maintenance: seed.maintenance.filter((id) => names.has(id)),
    installs: seed.installRequests
      .filter(known)
      .map((i) => ({ ...i, employeeName: names.get(i.virtualMachineId) ?? '' })),
    transfers: seed.fileTransferRequests
      .filter(known)
      .map((t) => ({ ...t, employeeName: names.get(t.virtualMachineId) ?? '' })),
    breaks,
    posture: seed.posture,
    orvaneDnsEnabled: seed.orvaneDnsEnabled,
  };
}

export function buildMedia(
  seed: SeedFile,
  machines: readonly VmItem[],
  store: MediaStore,
  now: number,
): void {
  const byId = new Map(machines.map((m) => [m.id, m]));
  for (const item of seed.media) {
    const machine = byId.get(item.virtualMachineId);
    if (!machine) continue;
    store.add({
      key: item.key,
      kind: item.kind,
      virtualMachineId: machine.id,
      employeeName: machine.employeeName,
      vmName: machine.name,
      capturedAt: now - item.capturedMinutesAgo * MINUTE,
      fileExtension: item.fileExtension,
      savedDevice: item.savedOn ?? null,
    });
  }
}
