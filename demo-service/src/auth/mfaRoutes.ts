import type { FastifyInstance, FastifyRequest } from 'fastify';
import {
  newRecoveryCodes,
  recoveryCodeHash,
  type Administrator,
} from '../accounts/accountStore.js';
import type { DemoContext } from '../context.js';
import { fields, text } from '../http/body.js';
import { sourceAddress } from '../http/sourceAddress.js';
import { adminGuard, signedIn } from './guard.js';
import { WRONG_CODE } from './loginRoutes.js';
import { acceptSecondFactor, newTotpSecret, totpMatches } from './totp.js';

function issueRecoveryCodes(admin: Administrator): string[] {
  const codes = newRecoveryCodes();
  admin.recoveryCodeHashes = codes.map(recoveryCodeHash);
  return codes;
}

export function registerMfaRoutes(app: FastifyInstance, ctx: DemoContext): void {
  const guard = { preHandler: adminGuard(ctx) };
  const code = (body: unknown) => (text(fields(body).code) ?? '').trim();

  app.get('/api/auth/mfa/status', guard, async (request) => {
    const admin = signedIn(request);
    return {
      enabled: admin.totpSecret !== null,
      recoveryCodesRemaining: admin.recoveryCodeHashes.length,
    };
  });

  app.post('/api/auth/mfa/enroll/begin', guard, async (request, reply) => {
    const admin = signedIn(request);
    if (admin.totpSecret)
      return reply.code(400).send({ message: 'Two-factor authentication is already on.' });
    admin.pendingTotpSecret = newTotpSecret();
    const label = encodeURIComponent(`OrvaneTeam:${admin.email}`);
    return {
      secret: admin.pendingTotpSecret,
      otpauthUri: `otpauth://totp/${label}?secret=${admin.pendingTotpSecret}&issuer=OrvaneTeam`,
    };
  });

  app.post('/api/auth/mfa/enroll/confirm', guard, async (request, reply) => {
    const admin = signedIn(request);
    if (!admin.pendingTotpSecret) {
      return reply.code(400).send({ message: 'Start the two-factor set-up first.' });
    }
    if (!totpMatches(code(request.body), admin.pendingTotpSecret)) {
      return reply.code(400).send({ message: WRONG_CODE });
    }
    admin.totpSecret = admin.pendingTotpSecret;
    admin.pendingTotpSecret = null;
    const recoveryCodes = issueRecoveryCodes(admin);
    record(ctx, admin, request, 'MfaEnabled');
    return { recoveryCodes };
  });

  app.post('/api/auth/mfa/disable', guard, async (request, reply) => {
    const admin = signedIn(request);
    if (!admin.totpSecret)
      return reply.code(400).send({ message: 'Two-factor authentication is not on.' });
    if (!acceptSecondFactor(admin, code(request.body)))
      return reply.code(400).send({ message: WRONG_CODE });
    admin.totpSecret = null;
    admin.recoveryCodeHashes = [];
    record(ctx, admin, request, 'MfaDisabled');
    return reply.code(204).send();
  });

  app.post('/api/auth/mfa/recovery-codes/regenerate', guard, async (request, reply) => {
    const admin = signedIn(request);
    if (!admin.totpSecret)
      return reply.code(400).send({ message: 'Two-factor authentication is not on.' });
    if (!acceptSecondFactor(admin, code(request.body)))
      return reply.code(400).send({ message: WRONG_CODE });
    const recoveryCodes = issueRecoveryCodes(admin);
    record(ctx, admin, request, 'MfaRecoveryCodesRegenerated');
    return { recoveryCodes };
  });
}

function record(
  ctx: DemoContext,
  admin: Administrator,
  request: FastifyRequest,
  eventType: string,
): void {
  ctx.audit.record({
    eventType,
    result: 'Success',
    actorId: admin.id,
    actorName: admin.displayName,
    sourceAddress: sourceAddress(request),
    targetId: admin.id,
  });
}
