import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { mediaArchiveCalls } from './mediaArchiveCalls';
import { SaveToComputerPanel } from './SaveToComputerPanel';
import { MediaArchiveSync } from './syncEngine';
import { FakeMediaService, fakeHost } from './testService';

let service: FakeMediaService;

beforeEach(() => {
  service = new FakeMediaService();
  service.status = {
    ...service.status,
    pendingRecordings: 1234,
    pendingRecordingBytes: 5 * 1024 * 1024,
    pendingScreenshotFiles: 2,
  };
  service.install();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

async function idleSync(host = fakeHost()) {
  const sync = new MediaArchiveSync(host, mediaArchiveCalls);
  await sync.start();
  sync.stop();
  return { sync, host };
}

function panel() {
  return screen.getByRole('region', { name: 'Save to this computer' });
}

const FIGURES =
  'Waiting to be saved: 1,234 recordings (5.0 MB) and 2 screenshots. Last saved: never. ' +
  'Server space free: 1.0 KB of 4.0 KB. ' +
  'Saved files are removed from the server 24 hours after they were captured.';

describe('Save to this computer, in a browser', () => {
  it('shows the server figures and the desktop-app note, and no controls', async () => {
    const sync = new MediaArchiveSync(fakeHost(null), mediaArchiveCalls);
    render(<SaveToComputerPanel sync={sync} desktop={false} />);
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    expect(await screen.findByText(/^Waiting to be saved:/)).toHaveTextContent(FIGURES);
    expect(
      screen.getByText(
        "Saving is done by the OrvaneTeam desktop app on an admin's computer; open it there to choose the folder.",
      ),
    ).toBeInTheDocument();
    expect(within(panel()).queryAllByRole('button')).toEqual([]);
    expect(within(panel()).queryByRole('checkbox')).toBeNull();
    expect(panel()).toHaveClass('save-panel-amber');
  });

  it('refreshes the server status every 60 s while shown', async () => {
    vi.useFakeTimers();
    const sync = new MediaArchiveSync(fakeHost(null), mediaArchiveCalls);
    const view = render(<SaveToComputerPanel sync={sync} desktop={false} />);
    const statusCalls = () => service.requests.filter((line) => line.endsWith('/status')).length;
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(statusCalls()).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(120_000));
    expect(statusCalls()).toBe(3);
    view.unmount();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(statusCalls()).toBe(3);
  });

  it.each([
    [
      'paused intake',
      { intakePaused: true, serverFreeBytes: 300 * 1024 * 1024 },
      'The server is low on space (300 MB free), so new recordings and screenshots are paused on the employee computers. Save and clear to resume.',
      'save-panel-red',
    ],
    [
      'a file waiting more than a day',
      { oldestPendingUtc: new Date(Date.now() - 25 * 3600 * 1000).toISOString() },
      'Some recordings or screenshots have waited more than 24 hours to be saved. They stay on the server until a computer saves them.',
      'save-panel-red',
    ],
  ])('warns about %s in red', async (_label, change, alert, tone) => {
    service.status = { ...service.status, ...change };
    const sync = new MediaArchiveSync(fakeHost(null), mediaArchiveCalls);
    render(<SaveToComputerPanel sync={sync} desktop={false} />);
    expect(await screen.findByText(alert)).toBeInTheDocument();
    expect(panel()).toHaveClass(tone);
  });

  it('names the last save with its device and leaves out unknown server space', async () => {
    service.status = {
      ...service.status,
      lastSavedUtc: '2026-03-02T14:05:00Z',
      lastSavedDevice: 'ADMIN-PC',
      serverTotalBytes: 0,
    };
    const sync = new MediaArchiveSync(fakeHost(null), mediaArchiveCalls);
    render(<SaveToComputerPanel sync={sync} desktop={false} />);
    const when = new Date('2026-03-02T14:05:00Z').toLocaleString(undefined, {
      month: 'short',
      day: 'numeric',
      hour: 'numeric',
      minute: '2-digit',
    });
    const figures = await screen.findByText(/^Waiting to be saved:/);
    expect(figures).toHaveTextContent(`Last saved: ${when} on ADMIN-PC. Saved files are removed`);
    expect(within(figures).getByText(when).tagName).toBe('STRONG');
    expect(figures).not.toHaveTextContent('Server space free');
  });
});

describe('Save to this computer, in the desktop app', () => {
  it('shows the folder, its controls and the start-at-sign-in state from the host', async () => {
    const { sync, host } = await idleSync();
    host.setAutostart = vi.fn(async () => false);
    render(<SaveToComputerPanel sync={sync} desktop />);
    expect(screen.getByText('/archive')).toHaveClass('mono');
    expect(screen.getByRole('button', { name: 'Change folder' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Save now' })).toBeEnabled();
    const autostart = await screen.findByRole('checkbox', {
      name: 'Start with Windows (keeps saving in the background)',
    });
    expect(autostart).not.toBeChecked();
    expect(panel()).toHaveClass('save-panel-green');

    // The box shows what the host answers, not what was asked for.
    await userEvent.click(autostart);
    expect(host.setAutostart).toHaveBeenCalledWith(true);
    expect(autostart).not.toBeChecked();
    expect(screen.queryByText(/since the app started/)).toBeNull();
  });

  it('asks for a folder when none is chosen', async () => {
    const { sync } = await idleSync(fakeHost(null));
    render(<SaveToComputerPanel sync={sync} desktop />);
    expect(screen.getByText('Choose a folder to start saving.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Save now' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Choose folder' }));
    expect(await screen.findByText('/chosen')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Change folder' })).toBeInTheDocument();
  });

  it('saves on "Save now", counts what was saved and shows a failure as an alert', async () => {
    service.add('Recording', 2);
    const { sync, host } = await idleSync();
    render(<SaveToComputerPanel sync={sync} desktop />);
    await userEvent.click(screen.getByRole('button', { name: 'Save now' }));
    const saved = service.files.get('/api/media/rec-0')!.length;
    const savedToo = service.files.get('/api/media/rec-1')!.length;
    await waitFor(
      () =>
        expect(screen.getByText(/since the app started/)).toHaveTextContent(
          `2 saved (${saved + savedToo} B) since the app started`,
        ),
      { timeout: 3_000 },
    );

    service.add('Recording', 1);
    host.writeFile = vi.fn(() =>
      Promise.reject(new Error('Could not save a file to this computer: disk full')),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Save now' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Could not save a file to this computer: disk full',
    );
  });

  it('shows "Saving…" and disables "Save now" while a pass runs', async () => {
    service.add('Recording', 1);
    const { sync, host } = await idleSync();
    let release: () => void = () => undefined;
    const write = host.writeFile;
    host.writeFile = vi.fn(async (path: string, bytes: Blob) => {
      await new Promise<void>((resolve) => {
        release = resolve;
      });
      return write(path, bytes);
    });
    render(<SaveToComputerPanel sync={sync} desktop />);
    await userEvent.click(screen.getByRole('button', { name: 'Save now' }));
    expect(await screen.findByText('Saving…')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save now' })).toBeDisabled();
    act(() => release());
    expect(await screen.findByText(/since the app started/)).toBeInTheDocument();
    expect(screen.queryByText('Saving…')).toBeNull();
    expect(screen.getByRole('button', { name: 'Save now' })).toBeEnabled();
  });

  it('shows the saved-file count at most once a second while a pass saves', async () => {
    vi.useFakeTimers();
    service.add('Recording', 5);
    const { sync, host } = await idleSync();
    const write = host.writeFile;
    let release: () => void = () => undefined;
    const third = new Promise<void>((resolve) => {
      release = resolve;
    });
    host.writeFile = vi.fn(async (path: string, bytes: Blob) => {
      if (vi.mocked(host.writeFile).mock.calls.length === 3) await third;
      return write(path, bytes);
    });
    render(<SaveToComputerPanel sync={sync} desktop />);
    const saving = sync.runPass();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText('Saving…')).toBeInTheDocument();
    expect(sync.status.savedThisSession).toBe(2);
    expect(screen.queryByText(/since the app started/)).toBeNull();

    await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(screen.getByText(/since the app started/)).toHaveTextContent('2 saved');

    release();
    await act(() => saving);
    expect(screen.getByText(/since the app started/)).toHaveTextContent('5 saved');
    expect(screen.queryByText('Saving…')).toBeNull();
  });
});
