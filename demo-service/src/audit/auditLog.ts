import { randomUUID } from 'node:crypto';
import type { AuditEvent, AuditEventPage } from '../../../console/core/wire/index.js';

export type AuditResult = 'Success' | 'Denied' | 'Failed' | 'Abandoned';

export interface AuditEntry {
  eventType: string;
  result: AuditResult;
  actorId?: string | null;
  actorName?: string | null;
  sourceAddress?: string | null;
  vmId?: string | null;
  targetId?: string | null;
  details?: string | null;
}

export interface AuditQuery {
  virtualMachineId?: string;
  actorId?: string;
  eventType?: string;
  fromUtc?: string;
  toUtc?: string;
  search?: string;
  page: number;
  pageSize: number;
}

export const MAX_AUDIT_PAGE_SIZE = 200;

/** The audit trail, newest first. */
export class AuditLog {
  private readonly events: AuditEvent[] = [];

  record(entry: AuditEntry, at = new Date()): AuditEvent {
    const utc = at.toISOString();
    const event: AuditEvent = {
      id: randomUUID(),
      utcTimestamp: utc,
      occurredUtc: utc,
      eventType: entry.eventType,
      actorId: entry.actorId ?? null,
      actorName: entry.actorName ?? null,
      vmId: entry.vmId ?? null,
      sourceAddress: entry.sourceAddress ?? null,
      result: entry.result,
      targetId: entry.targetId ?? null,
      details: entry.details ?? null,
    };
    this.events.unshift(event);
    return event;
  }

  matching(query: Omit<AuditQuery, 'page' | 'pageSize'>): AuditEvent[] {
    const from = query.fromUtc ? Date.parse(query.fromUtc) : Number.NEGATIVE_INFINITY;
    const to = query.toUtc ? Date.parse(query.toUtc) : Number.POSITIVE_INFINITY;
    const search = query.search?.trim().toLowerCase() ?? '';
    return this.events.filter((e) => {
      if (query.virtualMachineId && e.vmId !== query.virtualMachineId) return false;
      if (query.actorId && e.actorId !== query.actorId) return false;
      if (query.eventType && e.eventType !== query.eventType) return false;
      const at = Date.parse(e.utcTimestamp);
      if (at < from || at > to) return false;
      if (search) {
        const text = [e.eventType, e.result, e.sourceAddress, e.actorName, e.details, e.vmId]
          .filter(Boolean)
          .join(' ')
          .toLowerCase();
        if (!text.includes(search)) return false;
      }
      return true;
    });
  }

  query(query: AuditQuery): AuditEventPage {
    const all = this.matching(query);
    const start = (query.page - 1) * query.pageSize;
    return {
      items: all.slice(start, start + query.pageSize),
      totalCount: all.length,
      pageSize: query.pageSize,
    };
  }
}
