import type { BreakChangedEvent, BreakSummary } from '../../../console/core/wire/index.js';

export interface BreakRecord {
  virtualMachineId: string;
  who: string;
  startedAt: number;
  plannedSeconds: number;
  endedAt: number | null;
  /** Set once the overstay has been announced. */
  overstayAnnounced: boolean;
}

export function breakEvent(
  record: BreakRecord,
  kind: BreakChangedEvent['kind'],
  now: number,
): BreakChangedEvent {
  const end = record.endedAt ?? now;
  return {
    kind,
    who: record.who,
    virtualMachineId: record.virtualMachineId,
    elapsedSeconds: Math.max(0, Math.round((end - record.startedAt) / 1000)),
    plannedDurationSeconds: record.plannedSeconds,
    startedUtc: new Date(record.startedAt).toISOString(),
  };
}

export function isOverstaying(record: BreakRecord, now: number): boolean {
  return record.endedAt === null && now - record.startedAt > record.plannedSeconds * 1000;
}

/** Break time per machine inside [from, to]; machines without breaks there are left out. */
export function summarise(
  records: readonly BreakRecord[],
  from: number,
  to: number,
  now: number,
): BreakSummary[] {
  const byMachine = new Map<string, BreakSummary>();
  for (const record of records) {
    const end = record.endedAt ?? now;
    const overlap = Math.max(0, Math.min(end, to) - Math.max(record.startedAt, from));
    const active = record.endedAt === null;
    if (overlap <= 0 && !active) continue;
    const entry = byMachine.get(record.virtualMachineId) ?? {
      virtualMachineId: record.virtualMachineId,
      totalBreakSeconds: 0,
      breakCount: 0,
      onBreak: false,
      activeBreakStartedUtc: null,
      activeBreakPlannedSeconds: null,
      activeBreakIsOverstay: false,
    };
    entry.totalBreakSeconds += Math.round(overlap / 1000);
    if (record.startedAt >= from && record.startedAt <= to) entry.breakCount += 1;
    if (active) {
      entry.onBreak = true;
      entry.activeBreakStartedUtc = new Date(record.startedAt).toISOString();
      entry.activeBreakPlannedSeconds = record.plannedSeconds;
      entry.activeBreakIsOverstay = isOverstaying(record, now);
    }
    byMachine.set(record.virtualMachineId, entry);
  }
  return [...byMachine.values()];
}
