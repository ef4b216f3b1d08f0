import { startServer, type RunningServer } from '../src/server.js';
import type { ServerOptions } from '../src/options.js';

export const PASSWORD = 'DemoPass-2026';
export const SUPER = 'super@demo.orvaneteam.test';
export const ADMIN = 'admin@demo.orvaneteam.test';
export const VIEWER = 'viewer@demo.orvaneteam.test';
export const MFA = 'mfa@demo.orvaneteam.test';
export const TEMP = 'temp@demo.orvaneteam.test';
export const EMPLOYEE = 'employee@demo.orvaneteam.test';
export const MFA_SECRET = 'JBSWY3DPEHPK3PXP';

/** An in-process service on a free port, without the simulator, with test control. */
export function startTestServer(options: Partial<ServerOptions> = {}): Promise<RunningServer> {
  return startServer({
    port: 0,
    http: true,
    simulator: false,
    testControl: true,
    jwtKey: null,
    consoleDir: '/nonexistent-console-dir',
    ...options,
  });
}

/** The refresh cookie's `name=value` from an answer, if it set one. */
export function refreshCookieOf(answer: Response): string | null {
  const cookie = answer.headers.getSetCookie().find((c) => c.startsWith('orvane_refresh='));
  const pair = cookie?.split(';')[0];
  return pair && pair !== 'orvane_refresh=' ? pair : null;
}

export interface Session {
  token: string;
  cookie: string;
}

export async function api(
  server: RunningServer,
  path: string,
  init: {
    method?: string;
    token?: string;
    body?: unknown;
    cookie?: string;
    headers?: Record<string, string>;
  } = {},
): Promise<Response> {
  const headers: Record<string, string> = {
    'X-OrvaneTeam-Client': 'admin-web (web)',
    ...init.headers,
  };
  if (init.token) headers.Authorization = `Bearer ${init.token}`;
  if (init.cookie) headers.Cookie = init.cookie;
  if (init.body !== undefined) headers['Content-Type'] = 'application/json';
  return fetch(server.url + path, {
    method: init.method ?? (init.body !== undefined ? 'POST' : 'GET'),
    headers,
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
    redirect: 'manual',
  });
}

export async function signIn(
  server: RunningServer,
  email: string,
  totpCode: string | null = null,
): Promise<Session> {
  const answer = await api(server, '/api/auth/login', {
    body: { email, password: PASSWORD, totpCode },
  });
  if (answer.status !== 200) throw new Error(`sign-in of ${email} answered ${answer.status}`);
  const body = (await answer.json()) as { accessToken?: string };
  const cookie = refreshCookieOf(answer);
  if (!body.accessToken || !cookie) throw new Error(`sign-in of ${email} gave no session`);
  return { token: body.accessToken, cookie };
}

export function claimsOf(token: string): Record<string, unknown> {
  const part = token.split('.')[1] ?? '';
  return JSON.parse(Buffer.from(part, 'base64url').toString('utf8')) as Record<string, unknown>;
}
