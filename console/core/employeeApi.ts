import type { EmployeeLoginAnswer, EmployeeRecord } from './wire';
import { jsonClientHeaders, requestHeaders, serviceUrl } from './http';
import { readStored, writeStored } from './safeStorage';
import { errorFromAnswer, TOO_MANY_ATTEMPTS } from './serviceErrors';

const EMPLOYEE_TOKEN_KEY = 'orvanepro.employee.token';

// Read once when the console loads; it survives a reload of the window and the move to /employee.
let employeeToken: string | null =
  typeof window === 'undefined' ? null : readStored('session', EMPLOYEE_TOKEN_KEY);

export function setEmployeeToken(token: string | null): void {
  employeeToken = token;
  writeStored('session', EMPLOYEE_TOKEN_KEY, token);
}

export function hasEmployeeToken(): boolean {
  return employeeToken !== null;
}

/** A portal call: the employee token as bearer, no cookies; a 401 drops the token. */
export async function employeeRequest(path: string, options: RequestInit = {}): Promise<Response> {
  const answer = await fetch(serviceUrl(path), {
    ...options,
    headers: requestHeaders(options, employeeToken),
    credentials: 'omit',
  });
  if (answer.status === 401) setEmployeeToken(null);
  return answer;
}

export async function employeeSignIn(email: string, password: string): Promise<EmployeeRecord> {
  const answer = await fetch(serviceUrl('/api/employee/auth/login'), {
    method: 'POST',
    headers: jsonClientHeaders(),
    credentials: 'omit',
    body: JSON.stringify({ email, password }),
  });
  if (!answer.ok) {
    throw await errorFromAnswer(
      answer,
      answer.status === 429 ? TOO_MANY_ATTEMPTS : 'Sign in failed.',
    );
  }
  const body = (await answer.json()) as EmployeeLoginAnswer;
  setEmployeeToken(body.accessToken);
  return body.employee;
}

/** Tells the service without waiting and forgets the token at once. */
export function employeeSignOut(): void {
  employeeRequest('/api/employee/logout', { method: 'POST' }).catch(() => undefined);
  setEmployeeToken(null);
}
