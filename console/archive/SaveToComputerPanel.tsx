import { AlertTriangle, ArrowDownToLine, HardDriveDownload } from 'lucide-react';
import { useEffect, useState } from 'react';

import { sizeText } from '../core/format';
import { Button, Checkbox } from '../core/ui';
import type { MediaArchiveStatus } from '../core/wire';
import { isDesktopHost } from './desktopArchive';
import { mediaArchiveSync, type MediaArchiveSync, type SyncStatus } from './syncEngine';
import './saveToComputer.css';

const STALE_AFTER_MS = 24 * 60 * 60 * 1000;
const BROWSER_STATUS_POLL_MS = 60_000;
const COUNTER_REPAINT_MS = 1_000;

type Tone = 'red' | 'amber' | 'green';

function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

function isStale(server: MediaArchiveStatus | null): boolean {
  if (!server?.oldestPendingUtc) return false;
  return Date.now() - new Date(server.oldestPendingUtc).getTime() > STALE_AFTER_MS;
}

function lastSavedText(lastSavedUtc: string | null): string {
  if (!lastSavedUtc) return 'never';
  return new Date(lastSavedUtc).toLocaleString(undefined, {
    month: 'short',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
  });
}

function Figures({ server }: { server: MediaArchiveStatus }) {
  return (
    <p className="save-panel-figures">
      Waiting to be saved: <strong>{server.pendingRecordings.toLocaleString()}</strong> recordings (
      {sizeText(server.pendingRecordingBytes)}) and{' '}
      <strong>{server.pendingScreenshotFiles.toLocaleString()}</strong> screenshots. Last saved:{' '}
      <strong>{lastSavedText(server.lastSavedUtc)}</strong>
      {server.lastSavedDevice ? ` on ${server.lastSavedDevice}` : ''}.
      {server.serverTotalBytes > 0
        ? ` Server space free: ${sizeText(server.serverFreeBytes)} of ${sizeText(server.serverTotalBytes)}.`
        : ''}{' '}
      Saved files are removed from the server 24 hours after they were captured.
    </p>
  );
}

function onlyCountersDiffer(shown: SyncStatus, next: SyncStatus): boolean {
  return (
    shown.folder === next.folder &&
    shown.running === next.running &&
    shown.lastPassUtc === next.lastPassUtc &&
    shown.lastError === next.lastError &&
    shown.server === next.server
  );
}

/**
 * The sync's status as the panel shows it. A pass changes the saved-file counters after every
 * file; those changes are shown at most once a second, since a repaint per file costs the host
 * more than the write itself when the web view has no GPU. Every other change shows at once.
 */
function useShownStatus(sync: MediaArchiveSync): SyncStatus {
  const [shown, setShown] = useState(sync.status);
  useEffect(() => {
    let current = sync.status;
    let shownAt = 0;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const show = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      shownAt = Date.now();
      setShown(sync.status);
      current = sync.status;
    };
    show();
    const unsubscribe = sync.subscribe((next) => {
      const wait = shownAt + COUNTER_REPAINT_MS - Date.now();
      if (!onlyCountersDiffer(current, next) || wait <= 0) show();
      else timer ??= setTimeout(show, wait);
    });
    return () => {
      unsubscribe();
      if (timer !== null) clearTimeout(timer);
    };
  }, [sync]);
  return shown;
}

export interface SaveToComputerPanelProps {
  /** The sync to show; the page's own by default. */
  sync?: MediaArchiveSync;
  /** Whether the page runs inside the desktop host; detected by default. */
  desktop?: boolean;
}

/** "Save to this computer": the archive sync's state, and inside the desktop app its controls. */
export function SaveToComputerPanel({
  sync = mediaArchiveSync,
  desktop = isDesktopHost(),
}: SaveToComputerPanelProps) {
  const status = useShownStatus(sync);
  const [autostart, setAutostart] = useState<boolean | null>(null);
  const [panelError, setPanelError] = useState<string | null>(null);

  useEffect(() => {
    void sync.refreshServerStatus();
    if (desktop) {
      let shown = true;
      sync.autostartEnabled().then(
        (enabled) => {
          if (shown) setAutostart(enabled);
        },
        () => undefined,
      );
      return () => {
        shown = false;
      };
    }
    // Inside the desktop app the sync's passes keep the server status fresh.
    const poll = setInterval(() => void sync.refreshServerStatus(), BROWSER_STATUS_POLL_MS);
    return () => clearInterval(poll);
  }, [sync, desktop]);

  const run = (action: () => Promise<unknown>) => {
    setPanelError(null);
    action().catch((failure: unknown) => setPanelError(messageOf(failure)));
  };

  const { server, folder, running } = status;
  const pending = (server?.pendingRecordings ?? 0) + (server?.pendingScreenshotFiles ?? 0);
  const stale = isStale(server);
  const tone: Tone =
    server?.intakePaused || stale ? 'red' : pending > 0 && folder === null ? 'amber' : 'green';
  const error = panelError ?? status.lastError;

  return (
    <section className={`card save-panel save-panel-${tone}`} aria-labelledby="save-panel-heading">
      <div className="save-panel-head">
        <HardDriveDownload className="save-panel-icon" aria-hidden />
        <h2 id="save-panel-heading">Save to this computer</h2>
        {running && (
          <span className="save-panel-saving">
            <ArrowDownToLine aria-hidden /> Saving…
          </span>
        )}
        {desktop && folder !== null && (
          <Button
            size="sm"
            className="save-panel-now"
            disabled={running}
            onClick={() => run(() => sync.runPass())}
          >
            Save now
          </Button>
        )}
      </div>

      {server?.intakePaused ? (
        <p className="save-panel-alert">
          <AlertTriangle aria-hidden /> The server is low on space (
          {sizeText(server.serverFreeBytes)} free), so new recordings and screenshots are paused on
          the employee computers. Save and clear to resume.
        </p>
      ) : stale ? (
        <p className="save-panel-alert">
          <AlertTriangle aria-hidden /> Some recordings or screenshots have waited more than 24
          hours to be saved. They stay on the server until a computer saves them.
        </p>
      ) : null}

      {server ? <Figures server={server} /> : <p className="save-panel-figures">Loading…</p>}

      {desktop ? (
        <div className="save-panel-desktop">
          <div className="save-panel-folder">
            {folder !== null ? (
              <code className="mono">{folder}</code>
            ) : (
              <strong className="save-panel-no-folder">Choose a folder to start saving.</strong>
            )}
            <Button size="sm" onClick={() => run(() => sync.chooseFolder())}>
              {folder !== null ? 'Change folder' : 'Choose folder'}
            </Button>
          </div>
          {autostart !== null && (
            <Checkbox
              checked={autostart}
              label=" Start with Windows (keeps saving in the background)"
              onCheckedChange={() =>
                run(async () => setAutostart(await sync.setAutostart(!autostart)))
              }
            />
          )}
          {status.savedThisSession > 0 && (
            <p className="save-panel-session">
              {status.savedThisSession} saved ({sizeText(status.savedBytesThisSession)}) since the
              app started
            </p>
          )}
        </div>
      ) : (
        <p className="save-panel-note">
          {' '}
          Saving is done by the OrvaneTeam desktop app on an admin&apos;s computer; open it there to
          choose the folder.
        </p>
      )}

      {error && (
        <p className="save-panel-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
