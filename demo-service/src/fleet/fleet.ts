import type {
  MaintenanceEntry,
  PendingFileTransfer,
  PendingInstall,
  SecurityPosture,
  SecurityViolation,
  VmItem,
  VmTailscaleMismatchEvent,
} from '../../../console/core/wire/index.js';
import type { PresenceFeed } from '../hub/presenceFeed.js';
import { breakEvent, isOverstaying, summarise, type BreakRecord } from './breaks.js';

export interface FleetData {
  machines: VmItem[];
  violations: SecurityViolation[];
  maintenance: string[];
  installs: PendingInstall[];
  transfers: PendingFileTransfer[];
  breaks: BreakRecord[];
  posture: SecurityPosture;
  orvaneDnsEnabled: boolean;
}

/** The registered machines and everything the console's fleet alerts are built from. */
export class Fleet {
  private readonly byId = new Map<string, VmItem>();

  constructor(
    private readonly data: FleetData,
    private readonly presence: PresenceFeed,
  ) {
    for (const machine of data.machines) this.byId.set(machine.id, machine);
  }

  get machines(): readonly VmItem[] {
    return this.data.machines;
  }

  get posture(): SecurityPosture {
    return this.data.posture;
  }

  get orvaneDnsEnabled(): boolean {
    return this.data.orvaneDnsEnabled;
  }

  machine(id: string): VmItem | undefined {
    return this.byId.get(id);
  }

  employeeName(id: string): string {
    return this.byId.get(id)?.employeeName ?? '';
  }

  page(page: number, pageSize: number): { items: VmItem[]; totalCount: number; pageSize: number } {
    const start = (page - 1) * pageSize;
    return {
      items: this.data.machines.slice(start, start + pageSize),
      totalCount: this.data.machines.length,
      pageSize,
    };
  }

  setStatus(id: string, status: string, now = Date.now()): boolean {
    const machine = this.byId.get(id);
    if (!machine) return false;
    machine.status = status;
    if (status === 'Online') machine.lastSeenUtc = new Date(now).toISOString();
    this.presence.publish('VmStatusChanged', {
      id,
      status,
      lastSeenUtc: machine.lastSeenUtc ?? null,
    });
    return true;
  }

  setTailscaleMismatch(id: string, mismatch: Omit<VmTailscaleMismatchEvent, 'id'>): boolean {
    const machine = this.byId.get(id);
    if (!machine) return false;
    Object.assign(machine, mismatch);
    this.presence.publish('VmTailscaleMismatch', { id, ...mismatch });
    return true;
  }

  /** Violations, all of them or only the cleared or the uncleared ones. */
  violations(cleared: boolean | null): SecurityViolation[] {
    return this.data.violations.filter((v) => cleared === null || v.cleared === cleared);
  }

  maintenance(): MaintenanceEntry[] {
    return this.data.maintenance.map((id) => ({
      virtualMachineId: id,
      employeeName: this.employeeName(id),
    }));
  }

  pendingInstalls(): PendingInstall[] {
    return this.data.installs;
  }

  pendingTransfers(): PendingFileTransfer[] {
    return this.data.transfers;
  }

  activeBreak(vmId: string): BreakRecord | undefined {
    return this.data.breaks.find((b) => b.virtualMachineId === vmId && b.endedAt === null);
  }

  activeBreaks(): BreakRecord[] {
    return this.data.breaks.filter((b) => b.endedAt === null);
  }

  startBreak(vmId: string, plannedSeconds: number, now = Date.now()): BreakRecord | null {
    const machine = this.byId.get(vmId);
    if (!machine || this.activeBreak(vmId)) return null;
    const record: BreakRecord = {
      virtualMachineId: vmId,
      who: machine.employeeName,
      startedAt: now,
      plannedSeconds,
      endedAt: null,
      overstayAnnounced: false,
    };
    this.data.breaks.push(record);
    this.presence.publish('BreakChanged', breakEvent(record, 'Started', now));
    return record;
  }

  endBreak(vmId: string, now = Date.now()): BreakRecord | null {
    const record = this.activeBreak(vmId);
    if (!record) return null;
    record.endedAt = now;
    this.presence.publish('BreakChanged', breakEvent(record, 'Ended', now));
    return record;
  }

  /** Announces each running break the first time it runs over its planned length. */
  announceOverstays(now = Date.now()): number {
    let count = 0;
    for (const record of this.activeBreaks()) {
      if (!record.overstayAnnounced && isOverstaying(record, now)) {
        record.overstayAnnounced = true;
        this.presence.publish('BreakChanged', breakEvent(record, 'Overstay', now));
        count += 1;
      }
    }
    return count;
  }

  breakSummary(from: number, to: number, now = Date.now()) {
    return summarise(this.data.breaks, from, to, now);
  }
}
