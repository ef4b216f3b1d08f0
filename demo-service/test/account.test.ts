import { authenticator } from 'otplib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { AuditEventPage, OwnAccount } from '../../console/core/wire/index.js';
import type { RunningServer } from '../src/server.js';
import {
  ADMIN,
  api,
  MFA,
  MFA_SECRET,
  PASSWORD,
  refreshCookieOf,
  signIn,
  startTestServer,
  SUPER,
  VIEWER,
} from './support.js';

let server: RunningServer;

beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

const PNG_1X1 =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

async function auditOf(token: string, actorId: string): Promise<AuditEventPage> {
  const answer = await api(server, `/api/audit-events?actorId=${actorId}&pageSize=10`, { token });
  return (await answer.json()) as AuditEventPage;
}

describe('own account', () => {
  it('answers the signed-in administrator and records the sign-in time', async () => {
    const { token } = await signIn(server, ADMIN);
    const me = (await (
      await api(server, '/api/administrators/me', { token })
    ).json()) as OwnAccount;
    expect(me).toMatchObject({
      id: 'adm-admin',
      displayName: 'Riley Chen',
      role: 'Administrator',
      status: 'Active',
    });
    expect(Date.now() - Date.parse(me.lastLoginUtc ?? '')).toBeLessThan(10_000);
  });

  it.each([
    ['a PNG data URL', 200, PNG_1X1],
    ['null (removal)', 200, null],
    ['a GIF', 400, 'data:image/gif;base64,R0lGODlhAQABAAAAACw='],
    ['PNG bytes labelled JPEG', 400, PNG_1X1.replace('image/png', 'image/jpeg')],
    ['a picture over 1 MB', 400, `data:image/jpeg;base64,/9j/${'A'.repeat(1_400_000)}`],
  ])('answers %s with %i', async (_case, status, avatarUrl) => {
    const { token } = await signIn(server, VIEWER);
    const answer = await api(server, '/api/administrators/me/avatar', {
      method: 'PUT',
      token,
      body: { avatarUrl },
    });
    expect(answer.status).toBe(status);
    if (status === 200) expect(((await answer.json()) as OwnAccount).avatarUrl).toBe(avatarUrl);
  });
});

describe('two-factor set-up', () => {
  it('enrols with a confirmed code, issues ten recovery codes, regenerates and disables', async () => {
    const { token } = await signIn(server, SUPER);
    const begin = (await (
      await api(server, '/api/auth/mfa/enroll/begin', { method: 'POST', token })
    ).json()) as {
      secret: string;
    };
    const wrong = await api(server, '/api/auth/mfa/enroll/confirm', {
      token,
      body: { code: '000000' },
    });
    expect(wrong.status).toBe(400);
    const confirm = await api(server, '/api/auth/mfa/enroll/confirm', {
      token,
      body: { code: authenticator.generate(begin.secret) },
    });
    const { recoveryCodes } = (await confirm.json()) as { recoveryCodes: string[] };
    expect(recoveryCodes).toHaveLength(10);
    expect(await (await api(server, '/api/auth/mfa/status', { token })).json()).toEqual({
      enabled: true,
      recoveryCodesRemaining: 10,
    });

    const login = await api(server, '/api/auth/login', {
      body: { email: SUPER, password: PASSWORD, totpCode: null },
    });
    expect(await login.json()).toEqual({ mfaRequired: true });

    const regenerated = await api(server, '/api/auth/mfa/recovery-codes/regenerate', {
      token,
      body: { code: recoveryCodes[0] },
    });
    const fresh = ((await regenerated.json()) as { recoveryCodes: string[] }).recoveryCodes;
    expect(fresh).not.toContain(recoveryCodes[1]);

    const disabled = await api(server, '/api/auth/mfa/disable', {
      token,
      body: { code: fresh[0] },
    });
    expect(disabled.status).toBe(204);
    expect(await (await api(server, '/api/auth/mfa/status', { token })).json()).toEqual({
      enabled: false,
      recoveryCodesRemaining: 0,
    });

    const types = (await auditOf(token, 'adm-super')).items.map((e) => e.eventType);
    expect(types).toEqual(
      expect.arrayContaining(['MfaEnabled', 'MfaRecoveryCodesRegenerated', 'MfaDisabled']),
    );
  });

  it('refuses to disable with a wrong code', async () => {
    const { token } = await signIn(server, MFA, authenticator.generate(MFA_SECRET));
    expect(
      (await api(server, '/api/auth/mfa/disable', { token, body: { code: '12' } })).status,
    ).toBe(400);
  });
});

describe('tab access and data permissions', () => {
  it('lets a Super Administrator change another administrator and records it', async () => {
    const superSession = await signIn(server, SUPER);
    const put = await api(server, '/api/tab-permissions/administrator/adm-viewer', {
      method: 'PUT',
      token: superSession.token,
      body: { tab: 'Logs', level: 'None' },
    });
    expect(put.status).toBe(200);
    const viewer = await signIn(server, VIEWER);
    const access = (await (
      await api(server, '/api/tab-permissions/me', { token: viewer.token })
    ).json()) as {
      tab: string;
      level: string;
    }[];
    expect(access.find((a) => a.tab === 'Logs')?.level).toBe('None');
    expect(access).toHaveLength(10);

    const caps = await api(server, '/api/administrators/adm-viewer/capabilities', {
      method: 'PUT',
      token: superSession.token,
      body: { capabilities: ['DeleteRecordings', 'OrvaneDnsView'] },
    });
    expect(await caps.json()).toEqual({ capabilities: ['DeleteRecordings', 'OrvaneDnsView'] });
    const own = await api(server, '/api/administrators/me/capabilities', { token: viewer.token });
    expect(await own.json()).toEqual({ capabilities: ['DeleteRecordings', 'OrvaneDnsView'] });

    const types = (await auditOf(superSession.token, 'adm-super')).items.map((e) => e.eventType);
    expect(types).toEqual(
      expect.arrayContaining(['TabAccessChanged', 'AdministratorCapabilitiesChanged']),
    );
  });

  it.each([
    ['GET', '/api/administrators/adm-super/capabilities', undefined],
    ['PUT', '/api/administrators/adm-viewer/capabilities', { capabilities: [] }],
    ['GET', '/api/tab-permissions/administrator/adm-viewer', undefined],
    ['PUT', '/api/tab-permissions/administrator/adm-viewer', { tab: 'Logs', level: 'ReadOnly' }],
  ])('refuses %s %s to an Administrator with 403', async (method, path, body) => {
    const { token } = await signIn(server, ADMIN);
    expect((await api(server, path, { method, token, body })).status).toBe(403);
  });

  it('gives a Super Administrator every capability', async () => {
    const { token } = await signIn(server, SUPER);
    const { capabilities } = (await (
      await api(server, '/api/administrators/me/capabilities', { token })
    ).json()) as {
      capabilities: string[];
    };
    expect(capabilities).toHaveLength(16);
  });
});

describe('audit trail', () => {
  it('records sign-ins, failed sign-ins, sign-outs and password changes with the source address', async () => {
    await api(server, '/api/auth/login', {
      body: { email: ADMIN, password: 'wrong', totpCode: null },
    });
    const session = await signIn(server, ADMIN);
    await api(server, '/api/auth/change-password', {
      token: session.token,
      body: { currentPassword: PASSWORD, newPassword: PASSWORD },
    });
    await api(server, '/api/auth/logout', {
      method: 'POST',
      token: session.token,
      cookie: session.cookie,
    });
    const page = await auditOf(session.token, 'adm-admin');
    expect(page.pageSize).toBe(10);
    const [logout, changed, signedIn, failed] = page.items;
    expect(logout).toMatchObject({
      eventType: 'AdminLogout',
      result: 'Success',
      actorId: 'adm-admin',
    });
    expect(changed).toMatchObject({ eventType: 'PasswordChanged', result: 'Success' });
    expect(signedIn).toMatchObject({
      eventType: 'AdminLoginSucceeded',
      result: 'Success',
      sourceAddress: '127.0.0.1',
    });
    expect(failed).toMatchObject({ eventType: 'AdminLoginFailed', result: 'Failed' });
    expect(Date.parse(logout?.utcTimestamp ?? '')).toBeGreaterThan(Date.now() - 60_000);
  });

  it('pages newest first and filters by event type', async () => {
    const { token } = await signIn(server, SUPER);
    const all = (await (
      await api(server, '/api/audit-events?pageSize=3&page=1', { token })
    ).json()) as AuditEventPage;
    const second = (await (
      await api(server, '/api/audit-events?pageSize=3&page=2', { token })
    ).json()) as AuditEventPage;
    expect(all.items).toHaveLength(3);
    expect(second.items[0]?.id).not.toBe(all.items[0]?.id);
    expect(Date.parse(all.items[0]?.utcTimestamp ?? '')).toBeGreaterThanOrEqual(
      Date.parse(second.items[0]?.utcTimestamp ?? ''),
    );
    const onlyLogins = (await (
      await api(server, '/api/audit-events?eventType=AdminLoginSucceeded&pageSize=200', { token })
    ).json()) as AuditEventPage;
    expect(onlyLogins.items.every((e) => e.eventType === 'AdminLoginSucceeded')).toBe(true);
    expect(onlyLogins.totalCount).toBe(onlyLogins.items.length);
  });
});

describe('single sign-on', () => {
  async function startSso(returnUrl?: string): Promise<Response> {
    const query = returnUrl ? `?returnUrl=${encodeURIComponent(returnUrl)}` : '';
    return api(server, `/api/auth/sso/google-workspace/start${query}`);
  }

  it('lists two connections', async () => {
    const list = (await (await api(server, '/api/auth/sso/connections')).json()) as {
      displayName: string;
    }[];
    expect(list.map((c) => c.displayName)).toEqual(['Google Workspace', 'Microsoft Entra ID']);
  });

  it('signs in through the demo provider and returns to the console with sso=success', async () => {
    const start = (await (await startSso('orvaneteam://app/dashboard')).json()) as {
      authorizeUrl: string;
    };
    expect(start.authorizeUrl.startsWith(`${server.url}/api/_demo-idp/authorize?`)).toBe(true);
    const pageHtml = await (await fetch(start.authorizeUrl)).text();
    expect(pageHtml).toContain('Morgan Avery');
    expect(pageHtml).toContain('Continue');
    expect(pageHtml).toContain('Cancel');
    const state = new URL(start.authorizeUrl).searchParams.get('state') ?? '';
    const done = await fetch(`${server.url}/api/_demo-idp/complete`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ state, decision: 'continue' }).toString(),
      redirect: 'manual',
    });
    expect(done.status).toBe(303);
    expect(done.headers.get('location')).toBe('orvaneteam://app/dashboard?sso=success');
    const cookie = refreshCookieOf(done) ?? '';
    const refreshed = await api(server, '/api/auth/refresh', { method: 'POST', cookie });
    expect(refreshed.status).toBe(200);

    const replay = await fetch(`${server.url}/api/_demo-idp/complete`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ state, decision: 'continue' }).toString(),
      redirect: 'manual',
    });
    expect(replay.status).toBe(400);
  });

  it('returns with sso=error when cancelled', async () => {
    const start = (await (await startSso(`${server.url}/`)).json()) as { authorizeUrl: string };
    const state = new URL(start.authorizeUrl).searchParams.get('state') ?? '';
    const done = await fetch(`${server.url}/api/_demo-idp/complete`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ state, decision: 'cancel' }).toString(),
      redirect: 'manual',
    });
    expect(done.headers.get('location')).toBe(`${server.url}/?sso=error`);
    expect(refreshCookieOf(done)).toBeNull();
  });

  it.each([
    'https://evil.example/',
    'orvaneteam://other/',
    'javascript:alert(1)',
    '//evil.example/',
  ])('refuses the return address %s', async (returnUrl) => {
    expect((await startSso(returnUrl)).status).toBe(400);
  });
});
