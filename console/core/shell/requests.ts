import type { InstallRef, MachineRef, TransferRef } from '../../fleet/alertInputs';
import { errorFromAnswer, serviceRequest } from '../api';
import type {
  BreakSummary,
  MaintenanceEntry,
  OrvaneDnsStatus,
  OwnAccount,
  PendingFileTransfer,
  PendingInstall,
  SecurityPosture,
  SecurityViolation,
  TabAccess,
} from '../wire';

/** GET through the service request; a non-2xx answer raises an `ApiError` with the given fallback. */
export async function getJson<T>(path: string, fallback: string): Promise<T> {
  const answer = await serviceRequest(path);
  if (!answer.ok) throw await errorFromAnswer(answer, fallback);
  return (await answer.json()) as T;
}

export function fetchOwnAccount(): Promise<OwnAccount> {
  return getJson<OwnAccount>('/api/administrators/me', 'Failed to load your account.');
}

export function fetchTabAccess(): Promise<TabAccess[]> {
  return getJson<TabAccess[]>('/api/tab-permissions/me', 'Failed to load your access.');
}

/** A non-2xx answer or a failed call both count as "not enabled". */
export async function fetchOrvaneDnsEnabled(): Promise<boolean> {
  try {
    const answer = await serviceRequest('/api/orvanedns/status');
    if (!answer.ok) return false;
    const status = (await answer.json()) as OrvaneDnsStatus;
    return status.enabled === true;
  } catch {
    return false;
  }
}

/** The posture, or none when the answer lacks either count. */
export async function fetchPosture(): Promise<SecurityPosture | null> {
  const posture = await getJson<Partial<SecurityPosture>>(
    '/api/security/posture',
    'Failed to load the security posture.',
  );
  const { enforcedCount, totalCount } = posture ?? {};
  return typeof enforcedCount === 'number' && typeof totalCount === 'number'
    ? { enforcedCount, totalCount }
    : null;
}

export async function fetchLockouts(): Promise<MachineRef[]> {
  const items = await getJson<SecurityViolation[] | { items: SecurityViolation[] }>(
    '/api/security-violations?cleared=false',
    'Failed to load security violations.',
  );
  return listOf(items)
    .filter((item) => item.lockoutInEffect === true)
    .map((item) => ({ vmId: item.virtualMachineId, employeeName: item.employeeName }));
}

export async function fetchMaintenance(): Promise<MachineRef[]> {
  const items = await getJson<MaintenanceEntry[] | { items: MaintenanceEntry[] }>(
    '/api/monitoring-policies/maintenance',
    'Failed to load maintenance-mode machines.',
  );
  return listOf(items).map((item) => ({
    vmId: item.virtualMachineId,
    employeeName: item.employeeName,
  }));
}

export async function fetchPendingInstalls(): Promise<InstallRef[]> {
  const items = await getJson<PendingInstall[] | { items: PendingInstall[] }>(
    '/api/install-requests/pending',
    'Could not load the installs waiting for approval.',
  );
  return listOf(items).map((item) => ({
    vmId: item.virtualMachineId,
    employeeName: item.employeeName,
    processName: item.processName,
  }));
}

export async function fetchPendingTransfers(): Promise<TransferRef[]> {
  const items = await getJson<PendingFileTransfer[] | { items: PendingFileTransfer[] }>(
    '/api/file-transfer-requests/pending',
    'Could not load the files waiting for approval.',
  );
  return listOf(items).map((item) => ({
    vmId: item.virtualMachineId,
    employeeName: item.employeeName,
    fileName: item.fileName,
    site: item.site,
  }));
}

/** Today's breaks: from this computer's local midnight until now. */
export function fetchBreakSummary(now: Date = new Date()): Promise<BreakSummary[]> {
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  const query = new URLSearchParams({ fromUtc: midnight.toISOString(), toUtc: now.toISOString() });
  return getJson<BreakSummary[] | { items: BreakSummary[] }>(
    `/api/breaks/summary?${query.toString()}`,
    'Failed to load the break summary.',
  ).then(listOf);
}

// Lists may arrive bare or wrapped in a page record.
function listOf<T>(answer: T[] | { items: T[] }): T[] {
  if (Array.isArray(answer)) return answer;
  return Array.isArray(answer?.items) ? answer.items : [];
}
