import { vi } from 'vitest';

import type { MediaArchiveStatus, MediaKind, PendingItem, ReceiptRequest } from '../core/wire';
import type { WriteResult } from './desktopArchive';
import type { ArchiveHost } from './syncEngine';

type Handler = (request: Request) => Response | Promise<Response> | undefined;

function json(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { 'Content-Type': 'application/json' },
  });
}

/** A stand-in for the monitoring service's media archive, answering the console's fetch calls. */
export class FakeMediaService {
  readonly pending: Record<MediaKind, PendingItem[]> = { Recording: [], Screenshot: [] };
  readonly files = new Map<string, Uint8Array>();
  readonly receipts: ReceiptRequest[] = [];
  readonly clears: { vmId: string; asOfUtc: string }[] = [];
  readonly requests: string[] = [];
  private readonly sequence = new Map<string, number>();
  rejected: string[] = [];
  failing = new Set<string>();
  status: MediaArchiveStatus = {
    pendingRecordings: 0,
    pendingRecordingBytes: 0,
    pendingScreenshotFiles: 0,
    oldestPendingUtc: null,
    lastSavedUtc: null,
    lastSavedDevice: null,
    serverFreeBytes: 1024,
    serverTotalBytes: 4096,
    intakePaused: false,
  };
  /** Answers a request before the normal routes when it returns a response. */
  interceptor: Handler | null = null;

  add(kind: MediaKind, count: number, overrides: Partial<PendingItem> = {}): PendingItem[] {
    const added: PendingItem[] = [];
    for (let n = 0; n < count; n += 1) {
      const index = this.pending[kind].length;
      const key = `${kind === 'Recording' ? 'rec' : 'shot'}-${index}`;
      const bytes = new TextEncoder().encode(`${key} content ${'x'.repeat(index % 7)}`);
      const item: PendingItem = {
        key,
        kind,
        virtualMachineId: 'vm-1',
        employeeName: 'Alice',
        vmName: 'PC-7',
        capturedUtc: new Date(Date.UTC(2025, 0, 31, 9, 30, index % 60)).toISOString(),
        fileExtension: kind === 'Recording' ? 'mp4' : 'jpg',
        downloadPath: `/api/media/${key}`,
        sizeBytes: bytes.length,
        ...overrides,
      };
      this.files.set(item.downloadPath, bytes);
      this.sequence.set(item.key, this.sequence.size + 1);
      this.pending[kind].push(item);
      added.push(item);
    }
    return added;
  }

  private positionOf(item: PendingItem): number {
    return this.sequence.get(item.key) ?? 0;
  }

  install(): void {
    vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) =>
      this.answer(new Request(input, init)),
    );
  }

  private async answer(request: Request): Promise<Response> {
    const url = new URL(request.url);
    this.requests.push(`${request.method} ${url.pathname}${url.search}`);
    const intercepted = await this.interceptor?.(request);
    if (intercepted) return intercepted;
    const route = url.pathname;
    if (this.failing.has(route)) return json({ message: `${route} is broken` }, 500);
    if (route === '/api/media-archive/pending') {
      const kind = url.searchParams.get('kind') as MediaKind;
      const limit = Number(url.searchParams.get('limit'));
      // The cursor is the position of the last item sent, so saved items leaving the list do not
      // shift the next page.
      const after = Number(url.searchParams.get('cursor') ?? 0);
      const rest = this.pending[kind].filter((item) => this.positionOf(item) > after);
      const items = rest.slice(0, limit);
      const last = items[items.length - 1];
      const nextCursor = rest.length > limit && last ? String(this.positionOf(last)) : null;
      return json({ items, nextCursor });
    }
    if (route === '/api/media-archive/receipts') {
      const body = (await request.json()) as ReceiptRequest;
      this.receipts.push(body);
      if (this.rejected.length > 0) return json({ rejected: this.rejected });
      for (const receipt of body.items) {
        const list = this.pending[receipt.kind];
        const at = list.findIndex((item) => item.key === receipt.key);
        if (at >= 0) list.splice(at, 1);
      }
      return json({ rejected: [] });
    }
    if (route === '/api/media-archive/status') return json(this.status);
    const clear = /^\/api\/vms\/([^/]+)\/media\/clear$/.exec(route);
    if (clear && request.method === 'POST') {
      const body = (await request.json()) as { asOfUtc: string };
      this.clears.push({ vmId: decodeURIComponent(clear[1] ?? ''), asOfUtc: body.asOfUtc });
      return json({
        recordingsCleared: 1,
        screenshotsCleared: 2,
        recordingBytes: 3,
        screenshotBytes: 4,
        recordingsNotSaved: 0,
        screenshotFilesNotSaved: 0,
      });
    }
    const file = this.files.get(route);
    if (file) return new Response(file.slice(), { status: 200 });
    return json({ message: 'not found' }, 404);
  }
}

/** A host that keeps written files in memory; tests replace its members to make it fail. */
export function fakeHost(folder: string | null = '/archive'): ArchiveHost & {
  written: Map<string, Uint8Array>;
} {
  const written = new Map<string, Uint8Array>();
  return {
    written,
    getFolder: vi.fn(async () => folder),
    chooseFolder: vi.fn(async () => '/chosen'),
    deviceName: vi.fn(async () => 'ADMIN-PC'),
    writeFile: vi.fn(async (path: string, bytes: Uint8Array | Blob): Promise<WriteResult> => {
      const copy =
        bytes instanceof Blob ? new Uint8Array(await bytes.arrayBuffer()) : bytes.slice();
      written.set(path, copy);
      return { size: copy.byteLength, sha256: '', path: `${folder}/${path}` };
    }),
    autostartEnabled: vi.fn(async () => false),
    setAutostart: vi.fn(async (enabled: boolean) => enabled),
  };
}
