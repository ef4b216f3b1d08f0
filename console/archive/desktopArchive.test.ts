import { afterEach, describe, expect, it, vi } from 'vitest';

import { desktopArchive, isDesktopHost, NEEDS_DESKTOP_APP } from './desktopArchive';
import type { OrvaneBridge } from './vendor';

function installBridge(name: '__orvaneBridge' | 'orvaneBridge', invoke: OrvaneBridge['invoke']) {
  const bridge: OrvaneBridge = { invoke: vi.fn(invoke) };
  window[name] = bridge;
  return bridge;
}

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__orvaneBridge;
  delete window.orvaneBridge;
});

describe('desktop detection', () => {
  it('recognises either injected name and nothing else', () => {
    expect(isDesktopHost()).toBe(false);
    installBridge('orvaneBridge', async () => null);
    expect(isDesktopHost()).toBe(true);
    delete window.orvaneBridge;
    installBridge('__orvaneBridge', async () => null);
    expect(isDesktopHost()).toBe(true);
  });

  it('answers no without a global window', () => {
    vi.stubGlobal('window', undefined);
    expect(isDesktopHost()).toBe(false);
  });
});

describe('desktop archive client', () => {
  it('refuses every operation outside the host without calling anything', async () => {
    const operations = [
      () => desktopArchive.getFolder(),
      () => desktopArchive.chooseFolder(),
      () => desktopArchive.clearFolder(),
      () => desktopArchive.freeSpace(),
      () => desktopArchive.deviceName(),
      () => desktopArchive.writeFile('a/b.mp4', new Uint8Array([1])),
      () => desktopArchive.autostartEnabled(),
      () => desktopArchive.setAutostart(true),
    ];
    for (const operation of operations) {
      await expect(operation()).rejects.toThrow(NEEDS_DESKTOP_APP);
    }
  });

  it('sends each operation to its command with its payload', async () => {
    const answers: Record<string, unknown> = {
      archive_get_folder: undefined,
      archive_choose_folder: '/home/a/Archive',
      archive_clear_folder: null,
      archive_free_space: 123456789,
      device_name: 'PC-ADMIN',
      autostart_get: true,
      autostart_set: false,
    };
    const bridge = installBridge('__orvaneBridge', async (command) => answers[command]);
    expect(await desktopArchive.getFolder()).toBeNull();
    expect(await desktopArchive.chooseFolder()).toBe('/home/a/Archive');
    expect(await desktopArchive.clearFolder()).toBeUndefined();
    expect(await desktopArchive.freeSpace()).toBe(123456789);
    expect(await desktopArchive.deviceName()).toBe('PC-ADMIN');
    expect(await desktopArchive.autostartEnabled()).toBe(true);
    expect(await desktopArchive.setAutostart(true)).toBe(false);
    expect(bridge.invoke).toHaveBeenLastCalledWith('autostart_set', { enabled: true }, undefined);
  });

  it.each([
    ['an error object', new Error('archive state poisoned'), 'archive state poisoned'],
    ['a text', 'no archive folder chosen', 'no archive folder chosen'],
    ['an empty text', '', 'the desktop app could not run archive_free_space'],
    ['nothing', undefined, 'the desktop app could not run archive_free_space'],
  ])('words a rejection with %s and keeps it as the cause', async (_label, rejection, text) => {
    installBridge('orvaneBridge', () => Promise.reject(rejection));
    const failure = await desktopArchive.freeSpace().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(text);
    expect((failure as Error).cause).toBe(rejection);
  });

  it('prefixes a failed write with its context', async () => {
    installBridge('orvaneBridge', () => Promise.reject('no archive folder chosen'));
    await expect(desktopArchive.writeFile('x/y.jpg', new Uint8Array())).rejects.toThrow(
      'Could not save a file to this computer: no archive folder chosen',
    );
  });

  it('writes raw bytes with the whole relative path percent-encoded', async () => {
    const result = { size: 3, sha256: 'ab'.repeat(32), path: '/arch/x' };
    const bridge = installBridge('orvaneBridge', async () => result);
    const bytes = new Uint8Array([7, 8, 9]);
    const path = "Zoë Müller (PC #7)/2025-01-31/Recordings/09-30-00_50%off.mp4 !~*'()-_.";
    expect(await desktopArchive.writeFile(path, bytes)).toEqual(result);
    expect(bridge.invoke).toHaveBeenCalledWith('archive_write_file', bytes, {
      headers: {
        'x-archive-path':
          "Zo%C3%AB%20M%C3%BCller%20(PC%20%237)%2F2025-01-31%2FRecordings%2F09-30-00_50%25off.mp4%20!~*'()-_.",
      },
    });
  });
});
