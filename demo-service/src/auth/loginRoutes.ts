import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import type { Administrator } from '../accounts/accountStore.js';
import type { DemoContext } from '../context.js';
import { fields, text } from '../http/body.js';
import { sourceAddress } from '../http/sourceAddress.js';
import { clearRefreshCookie, refreshCookie, setRefreshCookie } from './cookies.js';
import { adminGuard, bearerToken, signedIn } from './guard.js';
import { hashPassword, verifyPassword } from './passwords.js';
import { acceptSecondFactor } from './totp.js';

export const TOO_MANY_ATTEMPTS = 'Too many attempts. Please wait a minute and try again.';
export const INVALID_SIGN_IN = 'Invalid email or password.';
export const WRONG_CODE = 'That code is not correct.';
export const MIN_PASSWORD_LENGTH = 8;

// Checked when the email is unknown, so that answers take as long as for a real account.
const unknownAccountHash = hashPassword('not-a-password');

/** Starts a session: refresh cookie, access token, last sign-in time and the audit record. */
export async function startAdminSession(
  ctx: DemoContext,
  admin: Administrator,
  reply: FastifyReply,
  address: string,
  how: string,
): Promise<string> {
  const issued = ctx.refresh.issue(admin.id);
  setRefreshCookie(ctx, reply, issued.token);
  admin.lastLoginUtc = new Date().toISOString();
  ctx.audit.record({
    eventType: 'AdminLoginSucceeded',
    result: 'Success',
    actorId: admin.id,
    actorName: admin.displayName,
    sourceAddress: address,
    details: how,
  });
  return ctx.tokens.administratorToken(admin, issued.sessionId);
}

export const CLIENT_HEADER = 'x-orvaneteam-client';

/**
 * Calls that act on the refresh cookie alone must carry the console's client header: a page of
 * another origin cannot add it without a CORS preflight, which the service refuses.
 */
function fromConsole(request: FastifyRequest): boolean {
  const value = request.headers[CLIENT_HEADER];
  return typeof value === 'string' && value.trim() !== '';
}

export function registerLoginRoutes(app: FastifyInstance, ctx: DemoContext): void {
  app.post('/api/auth/login', async (request, reply) => {
    const body = fields(request.body);
    const email = (text(body.email) ?? '').trim();
    const password = text(body.password) ?? '';
    const code = (text(body.totpCode) ?? '').trim();
    const address = sourceAddress(request);

    if (ctx.adminLimiter.blocked(email, address)) {
      return reply.code(429).send({ message: TOO_MANY_ATTEMPTS });
    }
    const admin = ctx.accounts.administratorByEmail(email);
    let passwordOk = false;
    if (admin) passwordOk = await verifyPassword(password, admin.passwordHash);
    else await verifyPassword(password, await unknownAccountHash);
    const failed = (reason: string, message: string) => {
      ctx.adminLimiter.fail(email, address);
      ctx.audit.record({
        eventType: 'AdminLoginFailed',
        result: 'Failed',
        actorId: admin?.id ?? null,
        actorName: admin?.displayName ?? null,
        sourceAddress: address,
        details: reason,
      });
      return reply.code(401).send({ message });
    };
    if (!admin || !passwordOk)
      return failed(`Wrong email or password for ${email || '(no email)'}`, INVALID_SIGN_IN);
    if (admin.status !== 'Active')
      return failed(`Account ${admin.status.toLowerCase()}`, INVALID_SIGN_IN);
    if (admin.totpSecret) {
      if (code === '') return reply.send({ mfaRequired: true });
      if (!acceptSecondFactor(admin, code)) return failed('Wrong second-factor code', WRONG_CODE);
    }
    ctx.adminLimiter.succeed(email, address);
    const accessToken = await startAdminSession(ctx, admin, reply, address, 'Password sign-in');
    return reply.send({ mfaRequired: false, accessToken });
  });

  app.post('/api/auth/refresh', async (request, reply) => {
    if (!fromConsole(request)) return reply.code(403).send({ message: 'Missing client header.' });
    const presented = refreshCookie(request);
    const issued = presented ? ctx.refresh.rotate(presented) : null;
    const admin = issued ? ctx.accounts.administrator(issued.accountId) : undefined;
    if (!issued || !admin || admin.status !== 'Active') {
      if (issued) ctx.refresh.revoke(issued.token);
      clearRefreshCookie(ctx, reply);
      return reply.code(401).send({ message: 'No active session.' });
    }
    setRefreshCookie(ctx, reply, issued.token);
    return reply.send({
      accessToken: await ctx.tokens.administratorToken(admin, issued.sessionId),
    });
  });

  app.post('/api/auth/logout', async (request, reply) => {
    if (!fromConsole(request)) return reply.code(403).send({ message: 'Missing client header.' });
    const presented = refreshCookie(request);
    const fromCookie = presented ? ctx.refresh.owner(presented) : null;
    if (presented) ctx.refresh.revoke(presented);
    clearRefreshCookie(ctx, reply);
    const token = bearerToken(request);
    const claims = token ? await ctx.tokens.verify(token) : null;
    const actorId = claims?.kind === 'admin' ? claims.sub : fromCookie;
    const admin = actorId ? ctx.accounts.administrator(actorId) : undefined;
    if (admin) {
      ctx.audit.record({
        eventType: 'AdminLogout',
        result: 'Success',
        actorId: admin.id,
        actorName: admin.displayName,
        sourceAddress: sourceAddress(request),
      });
    }
    return reply.code(204).send();
  });

  app.post('/api/auth/change-password', { preHandler: adminGuard(ctx) }, async (request, reply) => {
    const admin = signedIn(request);
    const body = fields(request.body);
    const current = text(body.currentPassword) ?? '';
    const next = text(body.newPassword) ?? '';
    const audit = (result: 'Success' | 'Failed', details: string | null) =>
      ctx.audit.record({
        eventType: 'PasswordChanged',
        result,
        actorId: admin.id,
        actorName: admin.displayName,
        sourceAddress: sourceAddress(request),
        targetId: admin.id,
        details,
      });
    if (!(await verifyPassword(current, admin.passwordHash))) {
      audit('Failed', 'Wrong current password');
      return reply.code(400).send({ message: 'The current password is not correct.' });
    }
    if (next.length < MIN_PASSWORD_LENGTH) {
      return reply
        .code(400)
        .send({ message: `The new password must be at least ${MIN_PASSWORD_LENGTH} characters.` });
    }
    admin.passwordHash = await hashPassword(next);
    admin.mustChangePassword = false;
    const ended = ctx.refresh.revokeAccount(admin.id, request.claims?.sid ?? null);
    audit('Success', ended > 0 ? `${ended} other session(s) ended` : null);
    return reply.code(204).send();
  });
}
