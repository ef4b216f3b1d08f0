/** The service's media archive: pending files, receipts, status and clearing. */

export type MediaKind = 'Recording' | 'Screenshot';

export interface PendingItem {
  key: string;
  kind: MediaKind;
  virtualMachineId: string;
  employeeName: string;
  vmName: string;
  capturedUtc: string;
  fileExtension: string | null;
  downloadPath: string;
  sizeBytes: number | null;
}

export interface PendingPage {
  items: PendingItem[];
  nextCursor: string | null;
}

export interface ReceiptItem {
  kind: MediaKind;
  key: string;
  sizeBytes: number;
}

export interface ReceiptRequest {
  deviceName: string;
  items: ReceiptItem[];
}

export interface ReceiptAnswer {
  rejected: string[];
}

export interface MediaArchiveStatus {
  pendingRecordings: number;
  pendingRecordingBytes: number;
  pendingScreenshotFiles: number;
  oldestPendingUtc: string | null;
  lastSavedUtc: string | null;
  lastSavedDevice: string | null;
  serverFreeBytes: number;
  serverTotalBytes: number;
  intakePaused: boolean;
}

export interface ClearRequest {
  asOfUtc: string;
}

export interface ClearAnswer {
  recordingsCleared: number;
  screenshotsCleared: number;
  recordingBytes: number;
  screenshotBytes: number;
  recordingsNotSaved: number;
  screenshotFilesNotSaved: number;
}
