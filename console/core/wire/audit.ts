/** Audit events as the audit-event list answers them. */

export interface AuditEvent {
  id: string;
  /** When it happened (the field the audit views read). */
  utcTimestamp: string;
  /** Same instant as `utcTimestamp`. */
  occurredUtc: string;
  actorId: string | null;
  actorName: string | null;
  eventType: string;
  /** The machine concerned. */
  vmId: string | null;
  result: 'Success' | 'Denied' | 'Failed' | 'Abandoned' | 'Failure' | string;
  sourceAddress: string | null;
  targetId: string | null;
  details: string | null;
}

export interface AuditEventPage {
  items: AuditEvent[];
  totalCount: number;
  pageSize: number;
}
