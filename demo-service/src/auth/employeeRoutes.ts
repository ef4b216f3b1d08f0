import type { FastifyInstance } from 'fastify';
import { employeeRecord } from '../accounts/accountStore.js';
import type { DemoContext } from '../context.js';
import { fields, text } from '../http/body.js';
import { sourceAddress } from '../http/sourceAddress.js';
import { employeeGuard } from './guard.js';
import { INVALID_SIGN_IN, TOO_MANY_ATTEMPTS } from './loginRoutes.js';
import { verifyPassword } from './passwords.js';

export const RESET_NOTICE =
  'If that address belongs to an employee account, a reset link is on its way.';

export function registerEmployeeRoutes(app: FastifyInstance, ctx: DemoContext): void {
  app.post('/api/employee/auth/login', async (request, reply) => {
    const body = fields(request.body);
    const email = (text(body.email) ?? '').trim();
    const password = text(body.password) ?? '';
    const address = sourceAddress(request);
    if (ctx.employeeLimiter.blocked(email, address)) {
      return reply.code(429).send({ message: TOO_MANY_ATTEMPTS });
    }
    const employee = ctx.accounts.employeeByEmail(email);
    if (!employee || !(await verifyPassword(password, employee.passwordHash))) {
      ctx.employeeLimiter.fail(email, address);
      return reply.code(401).send({ message: INVALID_SIGN_IN });
    }
    ctx.employeeLimiter.succeed(email, address);
    // The combined sign-in tried the administrator login first; that miss is not a guess.
    ctx.adminLimiter.succeed(email, address);
    return {
      accessToken: await ctx.tokens.employeeToken(employee),
      employee: employeeRecord(employee),
    };
  });

  app.post('/api/employee/logout', async (_request, reply) => reply.code(204).send());

  app.get('/api/employee/me', { preHandler: employeeGuard(ctx) }, async (request) =>
    request.employee ? employeeRecord(request.employee) : null,
  );

  app.post('/api/employee/auth/forgot-password', async () => ({ message: RESET_NOTICE }));
}
