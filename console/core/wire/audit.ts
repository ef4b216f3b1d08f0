/** Audit events as the audit-event list answers them. */

export interface AuditEvent {
  id: string;
  occurredUtc: string;
  actorId: string | null;
  actorName: string | null;
  eventType: string;
  result: 'Success' | 'Failure' | string;
  sourceAddress: string | null;
  targetId: string | null;
  details: string | null;
}

export interface AuditEventPage {
  items: AuditEvent[];
  totalCount: number;
  pageSize: number;
}
