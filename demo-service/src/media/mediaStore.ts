import type {
  ClearAnswer,
  MediaArchiveStatus,
  MediaKind,
  PendingItem,
  PendingPage,
  ReceiptItem,
} from '../../../console/core/wire/index.js';
import type { MediaContent } from './mediaContent.js';

export const SAVED_RETENTION_MS = 24 * 60 * 60 * 1000;
export const MEDIA_KINDS: readonly MediaKind[] = ['Recording', 'Screenshot'];

export interface MediaItem {
  key: string;
  kind: MediaKind;
  virtualMachineId: string;
  employeeName: string;
  vmName: string;
  capturedAt: number;
  fileExtension: string | null;
  sizeBytes: number;
  savedAt: number | null;
  savedDevice: string | null;
}

export type NewMediaItem = Omit<MediaItem, 'sizeBytes' | 'savedAt' | 'savedDevice'> & {
  savedDevice?: string | null;
};

export interface ServerStorage {
  totalBytes: number;
  /** Space taken by everything other than the media listed here. */
  otherBytes: number;
  /** When set, the free space shown instead of the computed one. */
  freeBytesOverride: number | null;
  intakePaused: boolean;
}

export function downloadPath(key: string): string {
  return `/api/media-archive/items/${encodeURIComponent(key)}/content`;
}

function cursorOf(item: MediaItem): string {
  return Buffer.from(JSON.stringify([item.capturedAt, item.key])).toString('base64url');
}

function readCursor(cursor: string | undefined): [number, string] | null {
  if (!cursor) return null;
  try {
    const value: unknown = JSON.parse(Buffer.from(cursor, 'base64url').toString('utf8'));
    if (Array.isArray(value) && typeof value[0] === 'number' && typeof value[1] === 'string') {
      return [value[0], value[1]];
    }
  } catch {
    // An unreadable cursor starts from the beginning.
  }
  return null;
}

function after(item: MediaItem, position: [number, string]): boolean {
  return (
    item.capturedAt > position[0] || (item.capturedAt === position[0] && item.key > position[1])
  );
}

/** Recordings and screenshots held on the server until a computer saves them. */
export class MediaStore {
  private readonly items = new Map<string, MediaItem>();
  private shortDownloadsLeft = 0;
  private refusedReceiptsLeft = 0;
  lastSavedAt: number | null = null;
  lastSavedDevice: string | null = null;

  constructor(
    readonly content: MediaContent,
    readonly storage: ServerStorage,
  ) {}

  add(item: NewMediaItem): MediaItem {
    const saved = item.savedDevice ? item.capturedAt + 60_000 : null;
    const stored: MediaItem = {
      ...item,
      sizeBytes: this.content.sizeOf(item.kind, item.key),
      savedAt: saved,
      savedDevice: item.savedDevice ?? null,
    };
    this.items.set(stored.key, stored);
    if (saved !== null && (this.lastSavedAt === null || saved > this.lastSavedAt)) {
      this.lastSavedAt = saved;
      this.lastSavedDevice = stored.savedDevice;
    }
    return stored;
  }

  item(key: string): MediaItem | undefined {
    return this.items.get(key);
  }

  all(): MediaItem[] {
    return [...this.items.values()];
  }

  pendingItem(item: MediaItem): PendingItem {
    return {
      key: item.key,
      kind: item.kind,
      virtualMachineId: item.virtualMachineId,
      employeeName: item.employeeName,
      vmName: item.vmName,
      capturedUtc: new Date(item.capturedAt).toISOString(),
      fileExtension: item.fileExtension,
      downloadPath: downloadPath(item.key),
      sizeBytes: item.sizeBytes,
    };
  }

  /** Unsaved items of one kind, oldest first, `limit` at a time. */
  pending(kind: MediaKind, limit: number, cursor?: string): PendingPage {
    const position = readCursor(cursor);
    const waiting = this.all()
      .filter((i) => i.kind === kind && i.savedAt === null && (!position || after(i, position)))
      .sort((a, b) => a.capturedAt - b.capturedAt || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
    const page = waiting.slice(0, limit);
    const last = page[page.length - 1];
    return {
      items: page.map((i) => this.pendingItem(i)),
      nextCursor: waiting.length > limit && last ? cursorOf(last) : null,
    };
  }

  /** Makes the next `count` downloads end early, as a broken connection would. */
  shortenNextDownloads(count: number): void {
    this.shortDownloadsLeft = count;
  }

  /** The number of bytes the next download sends. */
  takeDownloadLength(item: MediaItem): number {
    if (this.shortDownloadsLeft <= 0) return item.sizeBytes;
    this.shortDownloadsLeft -= 1;
    return Math.floor(item.sizeBytes / 2);
  }

  /** Makes the service refuse the next `count` receipts, whatever they say. */
  refuseNextReceipts(count: number): void {
    this.refusedReceiptsLeft = count;
  }

  /** Records saved files; answers one reason per refused receipt. */
  receive(deviceName: string, receipts: readonly ReceiptItem[], now = Date.now()): string[] {
    const rejected: string[] = [];
    for (const receipt of receipts) {
      const item = this.items.get(receipt.key);
      if (this.refusedReceiptsLeft > 0) {
        this.refusedReceiptsLeft -= 1;
        rejected.push(`${receipt.key}: the server could not record it`);
      } else if (!item) rejected.push(`${receipt.key}: not waiting to be saved`);
      else if (item.kind !== receipt.kind)
        rejected.push(`${receipt.key}: kind ${receipt.kind} does not match ${item.kind}`);
      else if (item.sizeBytes !== receipt.sizeBytes) {
        rejected.push(`${receipt.key}: size ${receipt.sizeBytes} does not match ${item.sizeBytes}`);
      } else if (item.savedAt === null) {
        item.savedAt = now;
        item.savedDevice = deviceName;
        this.lastSavedAt = now;
        this.lastSavedDevice = deviceName;
      }
    }
    return rejected;
  }

  status(): MediaArchiveStatus {
    const waiting = this.all().filter((i) => i.savedAt === null);
    const recordings = waiting.filter((i) => i.kind === 'Recording');
    const oldest = waiting.reduce<number | null>(
      (min, i) => (min === null || i.capturedAt < min ? i.capturedAt : min),
      null,
    );
    const held = this.all().reduce((sum, i) => sum + i.sizeBytes, 0);
    const free =
      this.storage.freeBytesOverride ??
      Math.max(0, this.storage.totalBytes - this.storage.otherBytes - held);
    return {
      pendingRecordings: recordings.length,
      pendingRecordingBytes: recordings.reduce((sum, i) => sum + i.sizeBytes, 0),
      pendingScreenshotFiles: waiting.length - recordings.length,
      oldestPendingUtc: oldest === null ? null : new Date(oldest).toISOString(),
      lastSavedUtc: this.lastSavedAt === null ? null : new Date(this.lastSavedAt).toISOString(),
      lastSavedDevice: this.lastSavedDevice,
      serverFreeBytes: free,
      serverTotalBytes: this.storage.totalBytes,
      intakePaused: this.storage.intakePaused,
    };
  }

  /** Removes a machine's saved files captured up to `asOf`; counts the unsaved ones it keeps. */
  clear(vmId: string, asOf: number): ClearAnswer {
    const answer: ClearAnswer = {
      recordingsCleared: 0,
      screenshotsCleared: 0,
      recordingBytes: 0,
      screenshotBytes: 0,
      recordingsNotSaved: 0,
      screenshotFilesNotSaved: 0,
    };
    for (const item of this.all()) {
      if (item.virtualMachineId !== vmId || item.capturedAt > asOf) continue;
      const recording = item.kind === 'Recording';
      if (item.savedAt === null) {
        if (recording) answer.recordingsNotSaved += 1;
        else answer.screenshotFilesNotSaved += 1;
        continue;
      }
      this.items.delete(item.key);
      if (recording) {
        answer.recordingsCleared += 1;
        answer.recordingBytes += item.sizeBytes;
      } else {
        answer.screenshotsCleared += 1;
        answer.screenshotBytes += item.sizeBytes;
      }
    }
    return answer;
  }

  /** Saved files leave the server a day after they were captured; answers how many went. */
  sweep(now = Date.now()): number {
    let removed = 0;
    for (const item of this.all()) {
      if (item.savedAt !== null && item.capturedAt + SAVED_RETENTION_MS <= now) {
        this.items.delete(item.key);
        removed += 1;
      }
    }
    return removed;
  }
}
