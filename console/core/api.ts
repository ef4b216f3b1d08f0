import { administratorIdOf, roleOf, tokenClaims } from './claims';
import { employeeSignIn } from './employeeApi';
import { CLIENT_HEADER, CLIENT_NAME, jsonClientHeaders, requestHeaders, serviceUrl } from './http';
import { readStored, writeStored } from './safeStorage';
import { ApiError, errorFromAnswer, TOO_MANY_ATTEMPTS } from './serviceErrors';
import type { LoginAnswer, MfaRequiredAnswer } from './wire';

export { ApiError, errorFromAnswer, serviceErrorText, TOO_MANY_ATTEMPTS } from './serviceErrors';
export {
  employeeRequest,
  employeeSignIn,
  employeeSignOut,
  hasEmployeeToken,
  setEmployeeToken,
} from './employeeApi';

const REFRESH_PATH = '/api/auth/refresh';
const REFRESH_LOCK = 'orvanepro-refresh-token';
const HAD_SESSION_KEY = 'orvanepro.hadSession';

// Memory only: a new page gets its own token by refreshing from the service's cookie.
let accessToken: string | null = null;
let sessionExpiredHandler: (() => void) | null = null;
let refreshInFlight: Promise<boolean> | null = null;

export function getAccessToken(): string | null {
  return accessToken;
}

export function setAccessToken(token: string | null): void {
  accessToken = token;
}

/** At most one handler; registering replaces the previous one. */
export function setSessionExpiredHandler(handler: (() => void) | null): void {
  sessionExpiredHandler = handler;
}

function pathOnly(path: string): string {
  return path.split(/[?#]/, 1)[0] ?? path;
}

/**
 * A call to the service with the client header, the bearer and cookies. A 401 is cured by one
 * shared session refresh and one retry; the answer is handed back whatever its status.
 */
export async function serviceRequest(
  path: string,
  options: RequestInit = {},
  mayRefresh = true,
): Promise<Response> {
  const answer = await fetch(serviceUrl(path), {
    ...options,
    headers: requestHeaders(options, accessToken),
    credentials: 'include',
  });
  if (answer.status !== 401 || !mayRefresh || pathOnly(path) === REFRESH_PATH) return answer;
  if (await sessionRefresh()) return serviceRequest(path, options, false);
  sessionExpiredHandler?.();
  return answer;
}

async function refreshCall(): Promise<boolean> {
  const answer = await fetch(serviceUrl(REFRESH_PATH), {
    method: 'POST',
    headers: { [CLIENT_HEADER]: CLIENT_NAME },
    credentials: 'include',
  });
  if (!answer.ok) {
    accessToken = null;
    return false;
  }
  // A 2xx body that is not JSON fails the waiting requests and leaves the token alone.
  const body = (await answer.json()) as { accessToken?: unknown };
  if (typeof body?.accessToken !== 'string') {
    throw new Error('The session refresh answer carried no access token.');
  }
  accessToken = body.accessToken;
  return true;
}

async function lockedRefresh(): Promise<boolean> {
  const locks = typeof navigator === 'undefined' ? undefined : navigator.locks;
  if (!locks) return refreshCall();
  // Across windows of the console one refresh call is outstanding at a time.
  return await locks.request(REFRESH_LOCK, { mode: 'exclusive' }, refreshCall);
}

/** Renews the access token from the refresh cookie; concurrent callers share one refresh. */
export function sessionRefresh(): Promise<boolean> {
  if (refreshInFlight) return refreshInFlight;
  const refresh = lockedRefresh().finally(() => {
    refreshInFlight = null;
  });
  refreshInFlight = refresh;
  return refresh;
}

export function markHadSession(): void {
  writeStored('local', HAD_SESSION_KEY, '1');
}

export function clearHadSession(): void {
  writeStored('local', HAD_SESSION_KEY, null);
}

export function hadSession(): boolean {
  return readStored('local', HAD_SESSION_KEY) === '1';
}

/** The password sign-in of an administrator; a second-factor request stores nothing. */
export async function administratorSignIn(
  email: string,
  password: string,
  code: string | null,
): Promise<MfaRequiredAnswer | LoginAnswer> {
  const answer = await fetch(serviceUrl('/api/auth/login'), {
    method: 'POST',
    headers: jsonClientHeaders(),
    credentials: 'include',
    body: JSON.stringify({ email, password, totpCode: code ? code : null }),
  });
  if (!answer.ok) {
    throw await errorFromAnswer(
      answer,
      answer.status === 429 ? TOO_MANY_ATTEMPTS : 'Invalid email or password.',
    );
  }
  const body = (await answer.json()) as MfaRequiredAnswer | LoginAnswer;
  if (body.mfaRequired === true) return { mfaRequired: true };
  accessToken = body.accessToken;
  markHadSession();
  return body;
}

export type SignInOutcome = 'admin' | 'mfa-required' | 'employee';

/**
 * One form for both kinds of account: the administrator sign-in first; anything but a 429 then
 * tries the employee sign-in, whose failure is what the user sees.
 */
export async function combinedSignIn(
  email: string,
  password: string,
  code: string | null,
): Promise<SignInOutcome> {
  try {
    const result = await administratorSignIn(email, password, code);
    return result.mfaRequired === true ? 'mfa-required' : 'admin';
  } catch (failure) {
    if (failure instanceof ApiError && failure.status === 429) throw failure;
  }
  await employeeSignIn(email, password);
  return 'employee';
}

/** Ends the administrator session; the service's answer is not inspected. */
export async function signOut(): Promise<void> {
  try {
    await serviceRequest('/api/auth/logout', { method: 'POST' });
  } catch {
    // Unreachable service: the session still ends on this side.
  } finally {
    accessToken = null;
    clearHadSession();
  }
}

export function currentRole(): string | null {
  return accessToken ? roleOf(tokenClaims(accessToken)) : null;
}

export function currentAdministratorId(): string | null {
  return accessToken ? administratorIdOf(tokenClaims(accessToken)) : null;
}
