import type { FastifyInstance } from 'fastify';
import { adminGuard } from '../auth/guard.js';
import type { DemoContext } from '../context.js';
import { fields, optionalText, wholeNumber } from '../http/body.js';
import { MAX_AUDIT_PAGE_SIZE, type AuditQuery } from './auditLog.js';

function auditQuery(raw: unknown): AuditQuery {
  const q = fields(raw);
  return {
    virtualMachineId: optionalText(q, 'virtualMachineId'),
    actorId: optionalText(q, 'actorId'),
    eventType: optionalText(q, 'eventType'),
    fromUtc: optionalText(q, 'fromUtc'),
    toUtc: optionalText(q, 'toUtc'),
    search: optionalText(q, 'search'),
    page: wholeNumber(q.page, 1, 1, Number.MAX_SAFE_INTEGER),
    pageSize: wholeNumber(q.pageSize, 50, 1, MAX_AUDIT_PAGE_SIZE),
  };
}

function csvCell(value: string | null): string {
  const text = value ?? '';
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function registerAuditRoutes(app: FastifyInstance, ctx: DemoContext): void {
  app.get('/api/audit-events', { preHandler: adminGuard(ctx) }, async (request) =>
    ctx.audit.query(auditQuery(request.query)),
  );

  app.get('/api/audit-events/export', { preHandler: adminGuard(ctx) }, async (request, reply) => {
    const admin = request.admin;
    if (!admin || (admin.role !== 'SuperAdministrator' && !admin.canExportLogs)) {
      return reply.code(403).send({ message: 'Only Super Administrators can export audit logs.' });
    }
    const rows = ctx.audit.matching(auditQuery(request.query));
    const header = 'id,utcTimestamp,eventType,result,actorId,actorName,vmId,sourceAddress,details';
    const lines = rows.map((e) =>
      [
        e.id,
        e.utcTimestamp,
        e.eventType,
        e.result,
        e.actorId,
        e.actorName,
        e.vmId,
        e.sourceAddress,
        e.details,
      ]
        .map(csvCell)
        .join(','),
    );
    const date = new Date().toISOString().slice(0, 10);
    return reply
      .type('text/csv; charset=utf-8')
      .header('Content-Disposition', `attachment; filename="orvanepro-audit-logs-${date}.csv"`)
      .send([header, ...lines].join('\r\n') + '\r\n');
  });
}
