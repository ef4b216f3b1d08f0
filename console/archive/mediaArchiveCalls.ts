import { serviceErrorText, serviceRequest } from '../core/api';
import type {
  ClearAnswer,
  MediaArchiveStatus,
  MediaKind,
  PendingPage,
  ReceiptAnswer,
  ReceiptRequest,
} from '../core/wire';
import { IN_PAGE_DOWNLOAD_LIMIT, type DownloadedFile } from './downloadedFile';

/** The five service calls the media archive sync needs; each raises the service's text on failure. */
export interface MediaArchiveCalls {
  pending(kind: MediaKind, limit: number, cursor: string | null): Promise<PendingPage>;
  /** `expectedBytes` (null when unknown) chooses the download's shape. */
  download(downloadPath: string, expectedBytes: number | null): Promise<DownloadedFile>;
  receipts(request: ReceiptRequest): Promise<ReceiptAnswer>;
  status(): Promise<MediaArchiveStatus>;
  clear(vmId: string, asOfUtc: string): Promise<ClearAnswer>;
}

async function successful(answer: Response, fallback: string): Promise<Response> {
  if (!answer.ok) throw new Error(await serviceErrorText(answer, fallback));
  return answer;
}

async function json<T>(answer: Promise<Response>, fallback: string): Promise<T> {
  return (await (await successful(await answer, fallback)).json()) as T;
}

export const mediaArchiveCalls: MediaArchiveCalls = {
  pending(kind, limit, cursor) {
    const query = new URLSearchParams({ kind, limit: String(limit) });
    if (cursor) query.set('cursor', cursor);
    return json(
      serviceRequest(`/api/media-archive/pending?${query.toString()}`),
      'Could not list the recordings and screenshots waiting to be saved.',
    );
  },
  async download(downloadPath, expectedBytes) {
    const answer = await successful(
      await serviceRequest(downloadPath),
      'Could not download a file to save.',
    );
    if (expectedBytes !== null && expectedBytes <= IN_PAGE_DOWNLOAD_LIMIT) {
      return new Uint8Array(await answer.arrayBuffer());
    }
    return answer.blob();
  },
  receipts(request) {
    return json(
      serviceRequest('/api/media-archive/receipts', {
        method: 'POST',
        body: JSON.stringify(request),
      }),
      'Could not record the saved files.',
    );
  },
  status() {
    return json(serviceRequest('/api/media-archive/status'), 'Could not load the save status.');
  },
  clear(vmId, asOfUtc) {
    return json(
      serviceRequest(`/api/vms/${encodeURIComponent(vmId)}/media/clear`, {
        method: 'POST',
        body: JSON.stringify({ asOfUtc }),
      }),
      'Could not clear the saved recordings and screenshots.',
    );
  },
};
