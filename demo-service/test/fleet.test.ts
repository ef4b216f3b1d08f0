import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type {
  BreakSummary,
  MaintenanceEntry,
  Page,
  PendingFileTransfer,
  PendingInstall,
  SecurityViolation,
  VmItem,
} from '../../console/core/wire/index.js';
import type { RunningServer } from '../src/server.js';
import { generateMachines } from '../src/seed/generateMachines.js';
import { ADMIN, api, signIn, startTestServer } from './support.js';

let server: RunningServer;
let token: string;

beforeAll(async () => {
  server = await startTestServer();
  token = (await signIn(server, ADMIN)).token;
});
afterAll(() => server.close());

async function json<T>(target: RunningServer, path: string, bearer = token): Promise<T> {
  const answer = await api(target, path, { token: bearer });
  expect(answer.status).toBe(200);
  return (await answer.json()) as T;
}

describe('machine list', () => {
  it('pages by page and pageSize and caps the page size at 200', async () => {
    const first = await json<Page<VmItem>>(server, '/api/vms?page=1&pageSize=10');
    const third = await json<Page<VmItem>>(server, '/api/vms?page=3&pageSize=10');
    expect(first.totalCount).toBe(24);
    expect(first.pageSize).toBe(10);
    expect(first.items.map((m) => m.id)).toEqual(
      Array.from({ length: 10 }, (_, i) => `vm-${i + 1}`),
    );
    expect(third.items.map((m) => m.id)).toEqual(['vm-21', 'vm-22', 'vm-23', 'vm-24']);
    const capped = await json<Page<VmItem>>(server, '/api/vms?page=1&pageSize=5000');
    expect(capped.pageSize).toBe(200);
    expect(capped.items).toHaveLength(24);
  });

  it('seeds every status word, capture state and Tailscale warning kind', async () => {
    const { items } = await json<Page<VmItem>>(server, '/api/vms?page=1&pageSize=200');
    const statuses = new Set(items.map((m) => m.status));
    for (const status of [
      'Online',
      'Connecting',
      'Reconnecting',
      'AgentStopped',
      'UpdateRequired',
      'Error',
      'Offline',
    ]) {
      expect(statuses).toContain(status);
    }
    expect(statuses).toContain('Hibernating');
    const captures = new Set(items.map((m) => m.captureState));
    for (const state of ['Capturing', 'PausedLocked', 'CaptureFailed', 'Starting'])
      expect(captures).toContain(state);
    expect(items.some((m) => m.captureState === 'CaptureFailed' && m.captureDetail)).toBe(true);
    const verdicts = items.filter(
      (m) => m.mismatchedTailscaleUtc && !m.mismatchedTailscaleDismissedUtc,
    );
    expect(new Set(verdicts.map((m) => m.mismatchedTailscaleVerdict))).toEqual(
      new Set(['Mismatch', 'NotReported', 'NotRegistered']),
    );
    expect(items.some((m) => m.mismatchedTailscaleDismissedUtc)).toBe(true);
  });

  it('generates the requested number of machines, the same ones every time', async () => {
    const big = await startTestServer({ machines: 450 });
    try {
      const session = await signIn(big, ADMIN);
      const page3 = await json<Page<VmItem>>(big, '/api/vms?page=3&pageSize=200', session.token);
      expect(page3.totalCount).toBe(450);
      expect(page3.items).toHaveLength(50);
      expect(page3.items[0]?.id).toBe('vm-401');
    } finally {
      await big.close();
    }
    expect(generateMachines(30)).toEqual(generateMachines(30));
  });
});

describe('fleet alert lists', () => {
  it('answers lockouts, maintenance, pending installs and transfers with employee names', async () => {
    const violations = await json<SecurityViolation[]>(
      server,
      '/api/security-violations?cleared=false',
    );
    expect(violations.every((v) => !v.cleared)).toBe(true);
    expect(violations.filter((v) => v.lockoutInEffect).map((v) => v.virtualMachineId)).toEqual([
      'vm-9',
      'vm-20',
    ]);
    const maintenance = await json<MaintenanceEntry[]>(
      server,
      '/api/monitoring-policies/maintenance',
    );
    expect(maintenance).toContainEqual({ virtualMachineId: 'vm-18', employeeName: 'Rosa Khan' });
    const installs = await json<PendingInstall[]>(server, '/api/install-requests/pending');
    expect(installs[0]).toMatchObject({ virtualMachineId: 'vm-2', employeeName: 'Bruno Okafor' });
    const transfers = await json<PendingFileTransfer[]>(
      server,
      '/api/file-transfer-requests/pending',
    );
    expect(transfers.map((t) => t.site)).toEqual(['drive.google.com', null]);
    expect(await json(server, '/api/security/posture')).toEqual({
      enforcedCount: 7,
      totalCount: 9,
    });
    expect(await json(server, '/api/orvanedns/status')).toEqual({ enabled: false });
  });

  it('summarises breaks of the window with the running and overstaying ones', async () => {
    const now = new Date();
    const from = new Date(now.getTime() - 12 * 60 * 60_000).toISOString();
    const summary = await json<BreakSummary[]>(
      server,
      `/api/breaks/summary?fromUtc=${encodeURIComponent(from)}&toUtc=${encodeURIComponent(now.toISOString())}`,
    );
    const byVm = new Map(summary.map((s) => [s.virtualMachineId, s]));
    expect(byVm.get('vm-16')).toMatchObject({
      onBreak: true,
      activeBreakIsOverstay: false,
      activeBreakPlannedSeconds: 900,
    });
    expect(byVm.get('vm-18')).toMatchObject({ onBreak: true, activeBreakIsOverstay: true });
    expect(byVm.get('vm-1')).toMatchObject({
      onBreak: false,
      breakCount: 1,
      totalBreakSeconds: 720,
    });
  });
});
