import { serviceErrorText, serviceRequest } from '../api';
import type {
  AuditEventPage,
  MfaEnrollBeginAnswer,
  MfaStatus,
  OwnAccount,
  RecoveryCodesAnswer,
} from '../wire';

async function call(path: string, fallback: string, options: RequestInit = {}): Promise<Response> {
  const answer = await serviceRequest(path, options);
  if (!answer.ok) throw new Error(await serviceErrorText(answer, fallback));
  return answer;
}

async function callJson<T>(path: string, fallback: string, options: RequestInit = {}): Promise<T> {
  return (await (await call(path, fallback, options)).json()) as T;
}

function post(body?: unknown): RequestInit {
  return body === undefined ? { method: 'POST' } : { method: 'POST', body: JSON.stringify(body) };
}

export function fetchOwnAccount(): Promise<OwnAccount> {
  return callJson('/api/administrators/me', 'Failed to load your account.');
}

export function updateAvatar(avatarUrl: string | null, fallback: string): Promise<OwnAccount> {
  return callJson('/api/administrators/me/avatar', fallback, {
    method: 'PUT',
    body: JSON.stringify({ avatarUrl }),
  });
}

export async function changePassword(currentPassword: string, newPassword: string): Promise<void> {
  await call(
    '/api/auth/change-password',
    'Could not change password.',
    post({ currentPassword, newPassword }),
  );
}

export function fetchMfaStatus(): Promise<MfaStatus> {
  return callJson('/api/auth/mfa/status', 'Failed to load MFA status.');
}

export async function beginMfaEnrolment(): Promise<string> {
  const answer = await callJson<MfaEnrollBeginAnswer>(
    '/api/auth/mfa/enroll/begin',
    'Could not start MFA enrollment.',
    post(),
  );
  return answer.secret;
}

export async function confirmMfaEnrolment(code: string): Promise<string[]> {
  const answer = await callJson<RecoveryCodesAnswer>(
    '/api/auth/mfa/enroll/confirm',
    'That code is not correct.',
    post({ code: code.trim() }),
  );
  return answer.recoveryCodes;
}

export async function disableMfa(code: string): Promise<void> {
  await call('/api/auth/mfa/disable', 'Could not disable MFA.', post({ code: code.trim() }));
}

export async function regenerateRecoveryCodes(code: string): Promise<string[]> {
  const answer = await callJson<RecoveryCodesAnswer>(
    '/api/auth/mfa/recovery-codes/regenerate',
    'Could not regenerate recovery codes.',
    post({ code: code.trim() }),
  );
  return answer.recoveryCodes;
}

/** The latest ten audit events by one administrator. */
export function fetchOwnActivity(actorId: string): Promise<AuditEventPage> {
  const query = new URLSearchParams({ actorId, pageSize: '10' });
  return callJson(`/api/audit-events?${query.toString()}`, 'Could not load your activity.');
}
