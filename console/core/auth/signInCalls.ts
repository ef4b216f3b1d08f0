import { serviceErrorText } from '../api';
import { serviceUrl } from '../http';
import type { MessageAnswer, SsoConnection, SsoStartAnswer } from '../wire';

/** The organisation's single sign-on connections; any failure gives none. */
export async function loadSsoConnections(): Promise<SsoConnection[]> {
  try {
    const answer = await fetch(serviceUrl('/api/auth/sso/connections'), {
      credentials: 'include',
    });
    if (!answer.ok) return [];
    const list: unknown = await answer.json();
    return Array.isArray(list)
      ? list.filter(
          (item): item is SsoConnection =>
            typeof item?.id === 'string' && typeof item?.displayName === 'string',
        )
      : [];
  } catch {
    return [];
  }
}

const SSO_START_FAILED = 'Could not start single sign-on.';

/** The identity provider's address for one connection; only web addresses are followed. */
export async function startSso(connectionId: string): Promise<string> {
  const answer = await fetch(
    serviceUrl(`/api/auth/sso/${encodeURIComponent(connectionId)}/start`),
    { credentials: 'include' },
  );
  if (!answer.ok) throw new Error(await serviceErrorText(answer, SSO_START_FAILED));
  const body = (await answer.json()) as Partial<SsoStartAnswer>;
  const address = typeof body.authorizeUrl === 'string' ? body.authorizeUrl : '';
  let protocol = '';
  try {
    protocol = new URL(address, window.location.href).protocol;
  } catch {
    protocol = '';
  }
  if (protocol !== 'https:' && protocol !== 'http:') throw new Error(SSO_START_FAILED);
  return address;
}

const RESET_FAILED = 'Could not start a password reset.';
const RESET_SENT = 'If that address belongs to an employee account, a reset link is on its way.';

/** Starts an employee's password reset and gives the text to show. */
export async function requestPasswordReset(email: string): Promise<string> {
  const answer = await fetch(serviceUrl('/api/employee/auth/forgot-password'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: email.trim() }),
  });
  if (!answer.ok) throw new Error(await serviceErrorText(answer, RESET_FAILED));
  try {
    const body = (await answer.json()) as MessageAnswer;
    return typeof body?.message === 'string' && body.message ? body.message : RESET_SENT;
  } catch {
    return RESET_SENT;
  }
}
