import type {
  ClearAnswer,
  MediaArchiveStatus,
  MediaKind,
  PendingItem,
  ReceiptItem,
} from '../core/wire';
import { desktopArchive, type DesktopArchive } from './desktopArchive';
import { archiveFileName } from './fileName';
import { lengthOf, type DownloadedFile } from './downloadedFile';
import { mediaArchiveCalls, type MediaArchiveCalls } from './mediaArchiveCalls';

/** The sync's public record; every change replaces it as a whole. */
export interface SyncStatus {
  folder: string | null;
  running: boolean;
  lastPassUtc: string | null;
  savedThisSession: number;
  savedBytesThisSession: number;
  lastError: string | null;
  server: MediaArchiveStatus | null;
}

export type SaveAndClearAnswer = ClearAnswer & { saved: number };

export type ArchiveHost = Pick<
  DesktopArchive,
  'getFolder' | 'chooseFolder' | 'deviceName' | 'writeFile' | 'autostartEnabled' | 'setAutostart'
>;

export interface SyncClock {
  now(): Date;
  setTimer(run: () => void, delayMs: number): unknown;
  clearTimer(timer: unknown): void;
}

export const PASS_INTERVAL_MS = 60_000;
export const BACKOFF_CEILING_MS = 600_000;
const RECEIPT_BATCH = 25;
const PAGE_SIZE = 100;
const KINDS: readonly MediaKind[] = ['Recording', 'Screenshot'];
const DEVICE_FALLBACK = 'this computer';

const systemClock: SyncClock = {
  now: () => new Date(),
  setTimer: (run, delayMs) => setTimeout(run, delayMs),
  clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
};

function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** Moves every pending recording and screenshot from the service into the host's archive folder. */
export class MediaArchiveSync {
  private current: SyncStatus = {
    folder: null,
    running: false,
    lastPassUtc: null,
    savedThisSession: 0,
    savedBytesThisSession: 0,
    lastError: null,
    server: null,
  };
  private readonly listeners = new Set<(status: SyncStatus) => void>();
  private started = false;
  private timer: unknown = null;
  private backoffMs = PASS_INTERVAL_MS;
  private deviceName: string | null = null;
  // Every pass is chained after the one before, so passes never overlap.
  private passTail: Promise<unknown> = Promise.resolve();

  constructor(
    private readonly host: ArchiveHost,
    private readonly calls: MediaArchiveCalls,
    private readonly clock: SyncClock = systemClock,
  ) {}

  get status(): SyncStatus {
    return this.current;
  }

  subscribe(listener: (status: SyncStatus) => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    try {
      this.update({ folder: await this.host.getFolder() });
    } catch (failure) {
      this.update({ lastError: messageOf(failure) });
    }
    try {
      this.deviceName = await this.host.deviceName();
    } catch (failure) {
      this.deviceName = null;
      this.update({ lastError: messageOf(failure) });
    }
    this.schedule(0);
  }

  stop(): void {
    this.started = false;
    this.cancelTimer();
  }

  /** Asks the host for a folder; a cancelled dialog changes nothing. */
  async chooseFolder(): Promise<void> {
    const folder = await this.host.chooseFolder();
    if (folder === null) return;
    this.update({ folder, lastError: null });
    this.schedule(0);
  }

  autostartEnabled(): Promise<boolean> {
    return this.host.autostartEnabled();
  }

  setAutostart(enabled: boolean): Promise<boolean> {
    return this.host.setAutostart(enabled);
  }

  async refreshServerStatus(): Promise<void> {
    try {
      this.update({ server: await this.calls.status() });
    } catch {
      // A summary only: keep the last answer.
    }
  }

  /** Runs one pass after any pass in progress or waiting; answers the number of files saved. */
  runPass(vmId?: string): Promise<number> {
    const pass = this.passTail.then(() => this.pass(vmId));
    this.passTail = pass.catch(() => undefined);
    return pass;
  }

  async saveAndClear(vmId: string): Promise<SaveAndClearAnswer> {
    if (this.current.folder === null) return this.fail('Choose a folder to save to first.');
    const cutOff = this.clock.now().toISOString();
    const saved = await this.runPass(vmId);
    let cleared: ClearAnswer;
    try {
      cleared = await this.calls.clear(vmId, cutOff);
    } catch (failure) {
      return this.fail(messageOf(failure));
    }
    await this.refreshServerStatus();
    return { ...cleared, saved };
  }

  private fail(message: string): never {
    this.update({ lastError: message });
    throw new Error(message);
  }

  private update(change: Partial<SyncStatus>): void {
    this.current = { ...this.current, ...change };
    for (const listener of [...this.listeners]) listener(this.current);
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    this.clock.clearTimer(this.timer);
    this.timer = null;
  }

  private schedule(delayMs: number): void {
    if (!this.started) return;
    this.cancelTimer();
    this.timer = this.clock.setTimer(() => {
      this.timer = null;
      // The pass records its own failure; a timed pass has nobody else to tell.
      this.runPass().catch(() => undefined);
    }, delayMs);
  }

  private async pass(vmId: string | undefined): Promise<number> {
    if (this.current.folder === null) {
      await this.refreshServerStatus();
      if (vmId === undefined) this.schedule(this.backoffMs);
      return 0;
    }
    this.update({ running: true });
    let saved = 0;
    let failure: unknown = null;
    try {
      for (const kind of KINDS) saved += await this.saveKind(kind, vmId);
      this.backoffMs = PASS_INTERVAL_MS;
    } catch (error) {
      failure = error;
      this.backoffMs = Math.min(this.backoffMs * 2, BACKOFF_CEILING_MS);
    }
    this.update({
      running: false,
      lastPassUtc: this.clock.now().toISOString(),
      lastError: failure === null ? null : messageOf(failure),
    });
    await this.refreshServerStatus();
    if (vmId === undefined) this.schedule(this.backoffMs);
    if (failure !== null) throw failure instanceof Error ? failure : new Error(messageOf(failure));
    return saved;
  }

  private async saveKind(kind: MediaKind, vmId: string | undefined): Promise<number> {
    let cursor: string | null = null;
    let saved = 0;
    let unsent: ReceiptItem[] = [];
    do {
      const page = await this.calls.pending(kind, PAGE_SIZE, cursor);
      const items = page.items.filter(
        (item) => vmId === undefined || item.virtualMachineId === vmId,
      );
      // The next file downloads while the host writes the current one; writes stay one at a time.
      let download = items[0] ? this.download(items[0]) : null;
      for (const [index, item] of items.entries()) {
        const bytes = await (download as Promise<DownloadedFile>);
        const following = items[index + 1];
        download = following ? this.download(following) : null;
        const size = await this.saveItem(kind, item, bytes);
        unsent.push({ kind, key: item.key, sizeBytes: size });
        saved += 1;
        this.update({
          savedThisSession: this.current.savedThisSession + 1,
          savedBytesThisSession: this.current.savedBytesThisSession + size,
        });
        if (unsent.length === RECEIPT_BATCH) {
          await this.sendReceipts(unsent);
          unsent = [];
        }
      }
      cursor = page.nextCursor || null;
    } while (cursor !== null);
    if (unsent.length > 0) await this.sendReceipts(unsent);
    return saved;
  }

  private download(item: PendingItem): Promise<DownloadedFile> {
    const bytes = this.calls.download(item.downloadPath, item.sizeBytes ?? null);
    // A download fetched ahead may be abandoned when an earlier file fails; that is not an error.
    bytes.catch(() => undefined);
    return bytes;
  }

  /** Checks and writes one downloaded file; answers the size the host read back. */
  private async saveItem(
    kind: MediaKind,
    item: PendingItem,
    bytes: DownloadedFile,
  ): Promise<number> {
    const length = lengthOf(bytes);
    if (item.sizeBytes != null && length !== item.sizeBytes) {
      throw new Error(
        `A ${kind.toLowerCase()} downloaded incompletely (${length} of ${item.sizeBytes} bytes); it will be retried.`,
      );
    }
    const written = await this.host.writeFile(archiveFileName(item), bytes);
    if (written.size !== length) {
      throw new Error('A saved file does not match what was downloaded; it will be retried.');
    }
    return written.size;
  }

  private async sendReceipts(items: ReceiptItem[]): Promise<void> {
    const answer = await this.calls.receipts({
      deviceName: this.deviceName ?? DEVICE_FALLBACK,
      items,
    });
    const rejected = answer.rejected ?? [];
    if (rejected.length > 0) {
      throw new Error(
        `The server refused ${rejected.length} saved file(s): ${String(rejected[0])}`,
      );
    }
  }
}

/** The page's one sync engine, shared by the shell, the panels and the Save & Clear controls. */
export const mediaArchiveSync = new MediaArchiveSync(desktopArchive, mediaArchiveCalls);
