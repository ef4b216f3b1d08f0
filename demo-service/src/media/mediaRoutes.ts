import type { FastifyInstance } from 'fastify';
import type { MediaKind, ReceiptItem } from '../../../console/core/wire/index.js';
import { adminGuard, signedIn } from '../auth/guard.js';
import type { DemoContext } from '../context.js';
import { fields, optionalText, text, wholeNumber } from '../http/body.js';
import { sourceAddress } from '../http/sourceAddress.js';
import { MEDIA_KINDS } from './mediaStore.js';

export const MAX_PENDING_LIMIT = 500;
export const MAX_RECEIPTS = 500;
const MANAGERS = ['SuperAdministrator', 'Administrator'];

function isKind(value: unknown): value is MediaKind {
  return typeof value === 'string' && (MEDIA_KINDS as readonly string[]).includes(value);
}

function receiptItems(value: unknown): ReceiptItem[] | null {
  if (!Array.isArray(value) || value.length > MAX_RECEIPTS) return null;
  const items: ReceiptItem[] = [];
  for (const entry of value) {
    const f = fields(entry);
    if (!isKind(f.kind) || typeof f.key !== 'string' || !Number.isSafeInteger(f.sizeBytes))
      return null;
    items.push({ kind: f.kind, key: f.key, sizeBytes: f.sizeBytes as number });
  }
  return items;
}

export function registerMediaRoutes(app: FastifyInstance, ctx: DemoContext): void {
  const data = { preHandler: adminGuard(ctx, { blockTemporaryPassword: true }) };
  const managers = {
    preHandler: adminGuard(ctx, { roles: MANAGERS, blockTemporaryPassword: true }),
  };

  app.get('/api/media-archive/pending', data, async (request, reply) => {
    const q = fields(request.query);
    if (!isKind(q.kind))
      return reply.code(400).send({ message: 'kind must be Recording or Screenshot.' });
    return ctx.media.pending(
      q.kind,
      wholeNumber(q.limit, 100, 1, MAX_PENDING_LIMIT),
      optionalText(q, 'cursor'),
    );
  });

  app.get<{ Params: { key: string } }>(
    '/api/media-archive/items/:key/content',
    data,
    async (request, reply) => {
      const item = ctx.media.item(request.params.key);
      if (!item) return reply.code(404).send({ message: 'That file is no longer on the server.' });
      const length = ctx.media.takeDownloadLength(item);
      return reply
        .type(item.kind === 'Recording' ? 'video/mp4' : 'image/jpeg')
        .header('Content-Length', String(length))
        .header('Cache-Control', 'no-store')
        .send(ctx.media.content.stream(item.kind, item.key, length));
    },
  );

  app.post('/api/media-archive/receipts', data, async (request, reply) => {
    const body = fields(request.body);
    const deviceName = (text(body.deviceName) ?? '').trim();
    const items = receiptItems(body.items);
    if (!deviceName || !items) {
      return reply
        .code(400)
        .send({ message: `Send deviceName and up to ${MAX_RECEIPTS} receipt items.` });
    }
    return { rejected: ctx.media.receive(deviceName, items) };
  });

  app.get('/api/media-archive/status', data, async () => ctx.media.status());

  app.post<{ Params: { vmId: string } }>(
    '/api/vms/:vmId/media/clear',
    managers,
    async (request, reply) => {
      const admin = signedIn(request);
      const asOfText = text(fields(request.body).asOfUtc);
      const asOf = asOfText ? Date.parse(asOfText) : NaN;
      if (Number.isNaN(asOf))
        return reply.code(400).send({ message: 'asOfUtc must be an ISO 8601 time.' });
      if (!ctx.fleet.machine(request.params.vmId)) {
        return reply.code(404).send({ message: 'That machine does not exist.' });
      }
      const answer = ctx.media.clear(request.params.vmId, asOf);
      const cleared = answer.recordingsCleared + answer.screenshotsCleared;
      if (cleared > 0) {
        ctx.audit.record({
          eventType:
            answer.recordingsCleared > 0 ? 'RecordingsBulkDeleted' : 'ScreenshotsBulkDeleted',
          result: 'Success',
          actorId: admin.id,
          actorName: admin.displayName,
          sourceAddress: sourceAddress(request),
          vmId: request.params.vmId,
          details: `Saved media cleared: ${answer.recordingsCleared} recording(s), ${answer.screenshotsCleared} screenshot(s)`,
        });
      }
      return answer;
    },
  );
}
