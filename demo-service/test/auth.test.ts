import { authenticator } from 'otplib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningServer } from '../src/server.js';
import {
  ADMIN,
  api,
  claimsOf,
  EMPLOYEE,
  MFA,
  MFA_SECRET,
  PASSWORD,
  refreshCookieOf,
  signIn,
  startTestServer,
  SUPER,
  TEMP,
  VIEWER,
} from './support.js';

let server: RunningServer;

beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

describe('administrator sign-in', () => {
  it('answers an access token with role and subject, and a refresh cookie scoped to /api/auth', async () => {
    const answer = await api(server, '/api/auth/login', {
      body: { email: SUPER, password: PASSWORD, totpCode: null },
    });
    expect(answer.status).toBe(200);
    const body = (await answer.json()) as { accessToken: string; mfaRequired: boolean };
    expect(body.mfaRequired).toBe(false);
    expect(claimsOf(body.accessToken)).toMatchObject({
      role: 'SuperAdministrator',
      sub: 'adm-super',
      email: SUPER,
    });
    const cookie = answer.headers.getSetCookie().find((c) => c.startsWith('orvane_refresh='));
    expect(cookie).toMatch(/HttpOnly/);
    expect(cookie).toMatch(/Path=\/api\/auth/);
    expect(cookie).toMatch(/Max-Age=604800/);
    expect(cookie).toMatch(/SameSite=Lax/);
    expect(cookie).not.toMatch(/Secure/);
  });

  it.each([
    ['a wrong password', ADMIN, 'wrong-password'],
    ['an unknown address', 'nobody@demo.orvaneteam.test', PASSWORD],
    ['an employee account', EMPLOYEE, PASSWORD],
  ])('refuses %s with 401 and the invalid sign-in message', async (_case, email, password) => {
    const answer = await api(server, '/api/auth/login', {
      body: { email, password, totpCode: null },
    });
    expect(answer.status).toBe(401);
    expect(await answer.json()).toEqual({ message: 'Invalid email or password.' });
    expect(refreshCookieOf(answer)).toBeNull();
  });

  it('answers 429 after five failed sign-ins for the same address within a minute, even with the right password', async () => {
    const email = VIEWER;
    for (let i = 0; i < 5; i += 1) {
      const failed = await api(server, '/api/auth/login', {
        body: { email, password: 'nope', totpCode: null },
      });
      expect(failed.status).toBe(401);
    }
    const blocked = await api(server, '/api/auth/login', {
      body: { email, password: PASSWORD, totpCode: null },
    });
    expect(blocked.status).toBe(429);
    expect(await blocked.json()).toEqual({
      message: 'Too many attempts. Please wait a minute and try again.',
    });
    // Other accounts are unaffected.
    await expect(signIn(server, ADMIN)).resolves.toBeTruthy();
    await api(server, '/api/_test/sign-in-limits/reset', { body: {} });
    await expect(signIn(server, VIEWER)).resolves.toBeTruthy();
  });

  it('asks for the second factor, refuses a wrong code and accepts a current authenticator code', async () => {
    const first = await api(server, '/api/auth/login', {
      body: { email: MFA, password: PASSWORD, totpCode: null },
    });
    expect(await first.json()).toEqual({ mfaRequired: true });
    expect(refreshCookieOf(first)).toBeNull();

    const wrong = await api(server, '/api/auth/login', {
      body: { email: MFA, password: PASSWORD, totpCode: '000000' },
    });
    expect(wrong.status).toBe(401);

    const session = await signIn(server, MFA, authenticator.generate(MFA_SECRET));
    expect(claimsOf(session.token).sub).toBe('adm-mfa');
  });

  it('accepts each recovery code once', async () => {
    await expect(signIn(server, MFA, 'demo1-aaaaa')).resolves.toBeTruthy();
    const again = await api(server, '/api/auth/login', {
      body: { email: MFA, password: PASSWORD, totpCode: 'DEMO1-AAAAA' },
    });
    expect(again.status).toBe(401);
  });
});

describe('sessions', () => {
  it('rotates the refresh cookie on every refresh and refuses the used one', async () => {
    const session = await signIn(server, ADMIN);
    const refreshed = await api(server, '/api/auth/refresh', {
      method: 'POST',
      cookie: session.cookie,
    });
    expect(refreshed.status).toBe(200);
    const { accessToken } = (await refreshed.json()) as { accessToken: string };
    expect(claimsOf(accessToken).sub).toBe('adm-admin');
    const next = refreshCookieOf(refreshed);
    expect(next).not.toBeNull();
    expect(next).not.toBe(session.cookie);

    const reused = await api(server, '/api/auth/refresh', {
      method: 'POST',
      cookie: session.cookie,
    });
    expect(reused.status).toBe(401);
    const again = await api(server, '/api/auth/refresh', { method: 'POST', cookie: next ?? '' });
    expect(again.status).toBe(200);
  });

  it('answers a malformed JSON body with 400 and a message', async () => {
    const answer = await fetch(`${server.url}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: '{"email":',
    });
    expect(answer.status).toBe(400);
    expect(await answer.json()).toEqual({ message: 'The request body is not valid JSON.' });
  });

  it('refuses a refresh without a cookie', async () => {
    expect((await api(server, '/api/auth/refresh', { method: 'POST' })).status).toBe(401);
  });

  it('refuses refresh and sign-out calls without the client header, leaving the session intact', async () => {
    const session = await signIn(server, ADMIN);
    for (const path of ['/api/auth/refresh', '/api/auth/logout']) {
      const answer = await fetch(`${server.url}${path}`, {
        method: 'POST',
        headers: { Cookie: session.cookie },
      });
      expect(answer.status).toBe(403);
    }
    expect(
      (await api(server, '/api/auth/refresh', { method: 'POST', cookie: session.cookie })).status,
    ).toBe(200);
  });

  it('revokes the refresh cookie at sign-out', async () => {
    const session = await signIn(server, ADMIN);
    const out = await api(server, '/api/auth/logout', {
      method: 'POST',
      token: session.token,
      cookie: session.cookie,
    });
    expect(out.status).toBe(204);
    expect(
      (await api(server, '/api/auth/refresh', { method: 'POST', cookie: session.cookie })).status,
    ).toBe(401);
  });

  it('revokes every session of an account through test control', async () => {
    const session = await signIn(server, ADMIN);
    const revoked = await api(server, '/api/_test/accounts/revoke-refresh', {
      body: { email: ADMIN },
    });
    expect(((await revoked.json()) as { revoked: number }).revoked).toBeGreaterThan(0);
    expect(
      (await api(server, '/api/auth/refresh', { method: 'POST', cookie: session.cookie })).status,
    ).toBe(401);
  });

  it.each([
    '/api/administrators/me',
    '/api/vms?page=1&pageSize=10',
    '/api/media-archive/status',
    '/api/audit-events',
  ])('answers 401 to %s without a valid bearer token', async (path) => {
    expect((await api(server, path)).status).toBe(401);
    expect((await api(server, path, { token: 'not.a.token' })).status).toBe(401);
  });

  it('refuses old access tokens after test control invalidates them, while the refresh cookie still works', async () => {
    const session = await signIn(server, ADMIN);
    await api(server, '/api/_test/tokens/invalidate', { body: {} });
    expect((await api(server, '/api/administrators/me', { token: session.token })).status).toBe(
      401,
    );
    const refreshed = await api(server, '/api/auth/refresh', {
      method: 'POST',
      cookie: session.cookie,
    });
    const { accessToken } = (await refreshed.json()) as { accessToken: string };
    expect((await api(server, '/api/administrators/me', { token: accessToken })).status).toBe(200);
  });

  it('does not accept an employee token for administrator calls', async () => {
    const answer = await api(server, '/api/employee/auth/login', {
      body: { email: EMPLOYEE, password: PASSWORD },
    });
    const { accessToken } = (await answer.json()) as { accessToken: string };
    expect((await api(server, '/api/administrators/me', { token: accessToken })).status).toBe(401);
  });
});

describe('temporary password and password change', () => {
  it('blocks the machine list until the temporary password is changed, then ends the other sessions only', async () => {
    const other = await signIn(server, TEMP);
    const current = await signIn(server, TEMP);
    const blocked = await api(server, '/api/vms?page=1&pageSize=200', { token: current.token });
    expect(blocked.status).toBe(403);
    expect(await blocked.json()).toEqual({
      code: 'password_change_required',
      message: 'You must change your temporary password before continuing.',
    });

    const wrong = await api(server, '/api/auth/change-password', {
      token: current.token,
      body: { currentPassword: 'wrong', newPassword: 'BrandNew-2026' },
    });
    expect(wrong.status).toBe(400);
    expect(((await wrong.json()) as { message: string }).message.toLowerCase()).toContain(
      'current password',
    );

    const changed = await api(server, '/api/auth/change-password', {
      token: current.token,
      body: { currentPassword: PASSWORD, newPassword: 'BrandNew-2026' },
    });
    expect(changed.status).toBe(204);
    expect(
      (await api(server, '/api/vms?page=1&pageSize=200', { token: current.token })).status,
    ).toBe(200);
    expect(
      (await api(server, '/api/auth/refresh', { method: 'POST', cookie: other.cookie })).status,
    ).toBe(401);
    expect(
      (await api(server, '/api/auth/refresh', { method: 'POST', cookie: current.cookie })).status,
    ).toBe(200);
    const relogin = await api(server, '/api/auth/login', {
      body: { email: TEMP, password: 'BrandNew-2026', totpCode: null },
    });
    expect(relogin.status).toBe(200);
  });
});

describe('employee sign-in', () => {
  it('signs an employee in with their record and refuses a wrong password', async () => {
    const ok = await api(server, '/api/employee/auth/login', {
      body: { email: EMPLOYEE, password: PASSWORD },
    });
    expect(ok.status).toBe(200);
    const body = (await ok.json()) as {
      accessToken: string;
      employee: { displayName: string; virtualMachineId: string };
    };
    expect(body.employee).toMatchObject({ displayName: 'Alice Martin', virtualMachineId: 'vm-1' });
    const bad = await api(server, '/api/employee/auth/login', {
      body: { email: EMPLOYEE, password: 'nope' },
    });
    expect(bad.status).toBe(401);
  });

  it.each([EMPLOYEE, 'unknown@demo.orvaneteam.test'])(
    'answers the same neutral reset notice for %s',
    async (email) => {
      const answer = await api(server, '/api/employee/auth/forgot-password', { body: { email } });
      expect(await answer.json()).toEqual({
        message: 'If that address belongs to an employee account, a reset link is on its way.',
      });
    },
  );
});
