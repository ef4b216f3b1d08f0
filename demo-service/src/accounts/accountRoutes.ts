import type { FastifyInstance } from 'fastify';
import { adminGuard, signedIn } from '../auth/guard.js';
import type { DemoContext } from '../context.js';
import { fields } from '../http/body.js';
import { sourceAddress } from '../http/sourceAddress.js';
import { ownAccount } from './accountStore.js';

export const MAX_AVATAR_BYTES = 1024 * 1024;
const AVATAR_PATTERN = /^data:image\/(jpeg|png);base64,([A-Za-z0-9+/]+={0,2})$/;

/** Checks a profile picture: a JPEG or PNG data URL whose image is at most 1 MiB. */
export function avatarProblem(value: unknown): string | null {
  if (value === null) return null;
  if (typeof value !== 'string') return 'The picture must be a JPEG or PNG image.';
  const match = AVATAR_PATTERN.exec(value);
  if (!match?.[2]) return 'The picture must be a JPEG or PNG image.';
  const bytes = Buffer.from(match[2], 'base64');
  if (bytes.length > MAX_AVATAR_BYTES) return 'The picture is larger than 1 MB.';
  const jpeg = bytes[0] === 0xff && bytes[1] === 0xd8;
  const png = bytes
    .subarray(0, 8)
    .equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  return (match[1] === 'jpeg' && jpeg) || (match[1] === 'png' && png)
    ? null
    : 'The picture is not a valid image.';
}

export function registerAccountRoutes(app: FastifyInstance, ctx: DemoContext): void {
  app.get('/api/administrators/me', { preHandler: adminGuard(ctx) }, async (request) =>
    ownAccount(signedIn(request)),
  );

  app.put(
    '/api/administrators/me/avatar',
    { preHandler: adminGuard(ctx), bodyLimit: 2 * 1024 * 1024 },
    async (request, reply) => {
      const admin = signedIn(request);
      const avatarUrl = fields(request.body).avatarUrl ?? null;
      const problem = avatarProblem(avatarUrl);
      if (problem) return reply.code(400).send({ message: problem });
      admin.avatarUrl = avatarUrl as string | null;
      ctx.audit.record({
        eventType: 'AvatarChanged',
        result: 'Success',
        actorId: admin.id,
        actorName: admin.displayName,
        sourceAddress: sourceAddress(request),
        targetId: admin.id,
        details: avatarUrl === null ? 'Picture removed' : 'Picture changed',
      });
      return ownAccount(admin);
    },
  );
}
