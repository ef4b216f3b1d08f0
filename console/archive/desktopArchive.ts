import type { BridgeOptions, BridgePayload } from './vendor';

/** What the host answers after writing an archive file, read back from disk. */
export interface WriteResult {
  size: number;
  sha256: string;
  path: string;
}

/** The console's only way to the host's native archive commands. */
export interface DesktopArchive {
  getFolder(): Promise<string | null>;
  chooseFolder(): Promise<string | null>;
  clearFolder(): Promise<void>;
  freeSpace(): Promise<number>;
  deviceName(): Promise<string>;
  writeFile(path: string, bytes: Uint8Array | Blob): Promise<WriteResult>;
  autostartEnabled(): Promise<boolean>;
  setAutostart(enabled: boolean): Promise<boolean>;
}

export const NEEDS_DESKTOP_APP = 'Saving to this computer needs the OrvaneTeam desktop app.';
const WRITE_CONTEXT = 'Could not save a file to this computer';

/** True when the page runs inside the desktop host, which injects its bridge before any script. */
export function isDesktopHost(): boolean {
  if (typeof window === 'undefined') return false;
  return window.__orvaneBridge != null || window.orvaneBridge != null;
}

function rejectionText(command: string, rejection: unknown): string {
  if (rejection instanceof Error) return rejection.message;
  if (typeof rejection === 'string' && rejection !== '') return rejection;
  return `the desktop app could not run ${command}`;
}

async function call(
  command: string,
  payload?: BridgePayload,
  options?: BridgeOptions,
  context?: string,
): Promise<unknown> {
  if (!isDesktopHost()) throw new Error(NEEDS_DESKTOP_APP);
  const { invokeBridge } = await import('./vendor');
  try {
    return await invokeBridge(command, payload, options);
  } catch (rejection) {
    const text = rejectionText(command, rejection);
    throw new Error(context ? `${context}: ${text}` : text, { cause: rejection });
  }
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function writeResult(value: unknown): WriteResult {
  const record = (value ?? {}) as Partial<Record<keyof WriteResult, unknown>>;
  return {
    size: Number(record.size),
    sha256: String(record.sha256 ?? ''),
    path: String(record.path ?? ''),
  };
}

export const desktopArchive: DesktopArchive = {
  getFolder: async () => textOrNull(await call('archive_get_folder')),
  chooseFolder: async () => textOrNull(await call('archive_choose_folder')),
  clearFolder: async () => {
    await call('archive_clear_folder');
  },
  freeSpace: async () => Number(await call('archive_free_space')),
  deviceName: async () => String(await call('device_name')),
  writeFile: async (path, bytes) =>
    writeResult(
      await call(
        'archive_write_file',
        bytes,
        { headers: { 'x-archive-path': encodeURIComponent(path) } },
        WRITE_CONTEXT,
      ),
    ),
  autostartEnabled: async () => (await call('autostart_get')) === true,
  setAutostart: async (enabled) => (await call('autostart_set', { enabled })) === true,
};
