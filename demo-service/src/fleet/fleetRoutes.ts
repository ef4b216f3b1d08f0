import type { FastifyInstance } from 'fastify';
import { adminGuard } from '../auth/guard.js';
import type { DemoContext } from '../context.js';
import { fields, optionalText, wholeNumber } from '../http/body.js';

export const MAX_VM_PAGE_SIZE = 200;

function startOfTodayUtc(now: number): number {
  const day = new Date(now);
  day.setUTCHours(0, 0, 0, 0);
  return day.getTime();
}

export function registerFleetRoutes(app: FastifyInstance, ctx: DemoContext): void {
  const data = { preHandler: adminGuard(ctx, { blockTemporaryPassword: true }) };

  app.get('/api/vms', data, async (request) => {
    const q = fields(request.query);
    return ctx.fleet.page(
      wholeNumber(q.page, 1, 1, Number.MAX_SAFE_INTEGER),
      wholeNumber(q.pageSize, 50, 1, MAX_VM_PAGE_SIZE),
    );
  });

  app.get<{ Params: { id: string } }>('/api/vms/:id', data, async (request, reply) => {
    const machine = ctx.fleet.machine(request.params.id);
    return machine ?? reply.code(404).send({ message: 'That machine does not exist.' });
  });

  app.get('/api/orvanedns/status', data, async () => ({ enabled: ctx.fleet.orvaneDnsEnabled }));

  app.get('/api/security/posture', data, async () => ctx.fleet.posture);

  app.get('/api/security-violations', data, async (request) => {
    const cleared = optionalText(fields(request.query), 'cleared');
    return ctx.fleet.violations(cleared === undefined ? null : cleared.toLowerCase() === 'true');
  });

  app.get('/api/monitoring-policies/maintenance', data, async () => ctx.fleet.maintenance());

  app.get('/api/install-requests/pending', data, async () => ctx.fleet.pendingInstalls());

  app.get('/api/file-transfer-requests/pending', data, async () => ctx.fleet.pendingTransfers());

  app.get('/api/breaks/summary', data, async (request, reply) => {
    const q = fields(request.query);
    const now = Date.now();
    const fromText = optionalText(q, 'fromUtc');
    const toText = optionalText(q, 'toUtc');
    const from = fromText ? Date.parse(fromText) : startOfTodayUtc(now);
    const to = toText ? Date.parse(toText) : now;
    if (Number.isNaN(from) || Number.isNaN(to)) {
      return reply.code(400).send({ message: 'fromUtc and toUtc must be ISO 8601 times.' });
    }
    return ctx.fleet.breakSummary(from, to, now);
  });
}
