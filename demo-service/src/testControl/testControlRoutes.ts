import type { FastifyInstance } from 'fastify';
import type { MediaKind } from '../../../console/core/wire/index.js';
import type { DemoContext } from '../context.js';
import { fields, text, wholeNumber } from '../http/body.js';
import { capturedItem } from '../media/newItems.js';
import { MEDIA_KINDS } from '../media/mediaStore.js';
import { Random } from '../simulator/random.js';
import { statusBurst } from './burst.js';

/**
 * Hooks for end-to-end tests and benchmarks. Registered only with `--test-control`, never in the
 * demo command.
 */
export function registerTestControlRoutes(app: FastifyInstance, ctx: DemoContext): void {
  const random = new Random(4242);

  app.post('/api/_test/hub/event', async (request, reply) => {
    const body = fields(request.body);
    const target = text(body.target);
    if (!target || !Array.isArray(body.arguments)) {
      return reply.code(400).send({ message: 'Send target and arguments.' });
    }
    return { delivered: ctx.hub.broadcastInvocation(target, body.arguments) };
  });

  app.post('/api/_test/hub/drop', async () => ({ dropped: ctx.hub.dropAll() }));

  app.post('/api/_test/hub/stop', async (request) => {
    const mode = text(fields(request.body).mode) === 'close' ? 'close' : 'abrupt';
    return { closed: ctx.hub.stop(mode) };
  });

  app.post('/api/_test/hub/start', async (_request, reply) => {
    ctx.hub.start();
    return reply.code(204).send();
  });

  app.get('/api/_test/hub/connections', async () => ({
    count: ctx.hub.connectionCount,
    running: ctx.hub.running,
  }));

  app.post('/api/_test/hub/burst', async (request) => {
    const body = fields(request.body);
    const perSecond = wholeNumber(body.perSecond, 100, 1, 100_000);
    const seconds = wholeNumber(body.seconds, 1, 1, 600);
    const done = statusBurst(ctx.fleet, perSecond, seconds);
    if (body.wait === true) return { sent: await done };
    return { sent: 0, scheduled: perSecond * seconds };
  });

  app.post<{ Params: { id: string } }>('/api/_test/vms/:id/status', async (request, reply) => {
    const status = text(fields(request.body).status);
    if (status === null) return reply.code(400).send({ message: 'Send status.' });
    if (!ctx.fleet.setStatus(request.params.id, status))
      return reply.code(404).send({ message: 'No such machine.' });
    return reply.code(204).send();
  });

  app.post('/api/_test/breaks', async (request, reply) => {
    const body = fields(request.body);
    const vmId = text(body.virtualMachineId) ?? '';
    const action = text(body.action);
    if (action === 'start') {
      const record = ctx.fleet.startBreak(vmId, wholeNumber(body.plannedSeconds, 900, 1, 86_400));
      return record
        ? reply.code(204).send()
        : reply.code(409).send({ message: 'No such machine, or already on a break.' });
    }
    if (action === 'end') {
      return ctx.fleet.endBreak(vmId)
        ? reply.code(204).send()
        : reply.code(409).send({ message: 'Not on a break.' });
    }
    return reply.code(400).send({ message: 'action must be start or end.' });
  });

  app.post('/api/_test/accounts/revoke-refresh', async (request, reply) => {
    const admin = ctx.accounts.administratorByEmail(text(fields(request.body).email) ?? '');
    if (!admin) return reply.code(404).send({ message: 'No such administrator.' });
    return { revoked: ctx.refresh.revokeAccount(admin.id) };
  });

  app.post('/api/_test/tokens/invalidate', async (_request, reply) => {
    ctx.tokens.invalidateAll();
    return reply.code(204).send();
  });

  app.post('/api/_test/sign-in-limits/reset', async (_request, reply) => {
    ctx.adminLimiter.reset();
    ctx.employeeLimiter.reset();
    return reply.code(204).send();
  });

  app.post('/api/_test/media/pending', async (request, reply) => {
    const body = fields(request.body);
    const count = wholeNumber(body.count, 1, 1, 10_000);
    const kind = text(body.kind);
    if (kind !== null && !(MEDIA_KINDS as readonly string[]).includes(kind)) {
      return reply.code(400).send({ message: 'kind must be Recording or Screenshot.' });
    }
    const vmId = text(body.virtualMachineId);
    const machine = vmId ? ctx.fleet.machine(vmId) : undefined;
    if (vmId && !machine) return reply.code(404).send({ message: 'No such machine.' });
    const capturedText = text(body.capturedUtc);
    const capturedAt = capturedText ? Date.parse(capturedText) : Date.now();
    if (Number.isNaN(capturedAt))
      return reply.code(400).send({ message: 'capturedUtc must be an ISO 8601 time.' });
    const items = Array.from({ length: count }, (_, i) => {
      const target = machine ?? random.pick(ctx.fleet.machines);
      const itemKind: MediaKind =
        (kind as MediaKind | null) ?? (i % 2 === 0 ? 'Recording' : 'Screenshot');
      return ctx.media.pendingItem(
        ctx.media.add(capturedItem(target, itemKind, capturedAt + i, random)),
      );
    });
    return { items };
  });

  app.get('/api/_test/media/items', async () => ({
    items: ctx.media.all().map((item) => ({
      ...ctx.media.pendingItem(item),
      savedUtc: item.savedAt === null ? null : new Date(item.savedAt).toISOString(),
      savedDevice: item.savedDevice,
    })),
  }));

  app.post('/api/_test/media/short-downloads', async (request, reply) => {
    ctx.media.shortenNextDownloads(wholeNumber(fields(request.body).count, 1, 0, 1_000_000));
    return reply.code(204).send();
  });

  app.post('/api/_test/media/refuse-receipts', async (request, reply) => {
    ctx.media.refuseNextReceipts(wholeNumber(fields(request.body).count, 1, 0, 1_000_000));
    return reply.code(204).send();
  });

  app.post('/api/_test/media/server', async (request) => {
    const body = fields(request.body);
    const storage = ctx.media.storage;
    if (typeof body.totalBytes === 'number') storage.totalBytes = body.totalBytes;
    if (typeof body.freeBytes === 'number' || body.freeBytes === null)
      storage.freeBytesOverride = body.freeBytes;
    if (typeof body.intakePaused === 'boolean') storage.intakePaused = body.intakePaused;
    return ctx.media.status();
  });

  app.post('/api/_test/outage', async (request, reply) => {
    const seconds = wholeNumber(fields(request.body).seconds, 10, 0, 3600);
    ctx.outage.downUntil = seconds === 0 ? 0 : Date.now() + seconds * 1000;
    if (seconds > 0) ctx.hub.dropAll();
    return reply.code(204).send();
  });
}
