import type { FastifyReply, FastifyRequest } from 'fastify';
import type { DemoContext } from '../context.js';
import { REFRESH_COOKIE, REFRESH_SECONDS } from './refreshSessions.js';

/**
 * The refresh cookie is read cross-site from the desktop app's origin, which needs
 * `SameSite=None; Secure`; plain HTTP can only carry a Lax cookie, which serves same-origin pages.
 */
function cookieOptions(ctx: DemoContext) {
  const secure = ctx.address.secure;
  return {
    path: '/api/auth',
    httpOnly: true,
    secure,
    sameSite: secure ? ('none' as const) : ('lax' as const),
  };
}

export function setRefreshCookie(ctx: DemoContext, reply: FastifyReply, token: string): void {
  reply.setCookie(REFRESH_COOKIE, token, { ...cookieOptions(ctx), maxAge: REFRESH_SECONDS });
}

export function clearRefreshCookie(ctx: DemoContext, reply: FastifyReply): void {
  reply.clearCookie(REFRESH_COOKIE, cookieOptions(ctx));
}

export function refreshCookie(request: FastifyRequest): string | null {
  const value = request.cookies[REFRESH_COOKIE];
  return typeof value === 'string' && value !== '' ? value : null;
}
