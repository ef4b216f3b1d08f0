import type { FastifyReply, FastifyRequest, preHandlerAsyncHookHandler } from 'fastify';
import type { Administrator, Employee } from '../accounts/accountStore.js';
import type { DemoContext } from '../context.js';
import type { AccessClaims } from './tokens.js';

declare module 'fastify' {
  interface FastifyRequest {
    admin: Administrator | null;
    claims: AccessClaims | null;
    employee: Employee | null;
  }
}

export const PASSWORD_CHANGE_REQUIRED = {
  code: 'password_change_required',
  message: 'You must change your temporary password before continuing.',
};

export interface AdminRule {
  /** Roles allowed; any administrator when absent. */
  roles?: readonly string[];
  /** Refuse while the administrator still has a temporary password. */
  blockTemporaryPassword?: boolean;
}

export function bearerToken(request: FastifyRequest): string | null {
  return bearerFromHeader(request.headers.authorization);
}

export function bearerFromHeader(header: string | undefined): string | null {
  if (typeof header !== 'string') return null;
  const match = /^Bearer\s+(\S+)$/i.exec(header.trim());
  return match?.[1] ?? null;
}

async function unauthorized(reply: FastifyReply): Promise<void> {
  await reply.code(401).send({ message: 'Sign in to continue.' });
}

export function adminGuard(ctx: DemoContext, rule: AdminRule = {}): preHandlerAsyncHookHandler {
  return async (request, reply) => {
    const token = bearerToken(request);
    const claims = token ? await ctx.tokens.verify(token) : null;
    const admin = claims?.kind === 'admin' ? ctx.accounts.administrator(claims.sub) : undefined;
    if (!claims || !admin || admin.status !== 'Active') return unauthorized(reply);
    request.admin = admin;
    request.claims = claims;
    if (rule.roles && !rule.roles.includes(admin.role)) {
      return reply.code(403).send({ message: 'You do not have permission to do this.' });
    }
    if (rule.blockTemporaryPassword && admin.mustChangePassword) {
      return reply.code(403).send(PASSWORD_CHANGE_REQUIRED);
    }
  };
}

export function employeeGuard(ctx: DemoContext): preHandlerAsyncHookHandler {
  return async (request, reply) => {
    const token = bearerToken(request);
    const claims = token ? await ctx.tokens.verify(token) : null;
    const employee = claims?.kind === 'employee' ? ctx.accounts.employee(claims.sub) : undefined;
    if (!claims || !employee) return unauthorized(reply);
    request.employee = employee;
    request.claims = claims;
  };
}

/** The signed-in administrator of a request that passed `adminGuard`. */
export function signedIn(request: FastifyRequest): Administrator {
  if (!request.admin) throw new Error('route is missing its administrator guard');
  return request.admin;
}
