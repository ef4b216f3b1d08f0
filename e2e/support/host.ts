import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import puppeteer, { type Browser, type Page } from 'puppeteer-core';
import { requestWindowClose } from './x11';

const run = promisify(execFile);
const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

/** The host binary under test: ORVANE_HOST_BIN, else the build of scripts/build-host.sh. */
export const HOST_BINARY =
  process.env.ORVANE_HOST_BIN ?? join(repoRoot, 'build/e2e/src/app/orvaneteam');
export const APP_ORIGIN = 'orvaneteam://app';
export const WINDOW_TITLE = 'OrvaneTeam — Work Visible. Teams Stronger.';
export const BUNDLE_ID = 'com.orvanepro.ridaredizezuv';

export async function freePort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  await new Promise<void>((done) => server.close(() => done()));
  if (address === null || typeof address === 'string') throw new Error('no free port');
  return address.port;
}

export async function waitFor<T>(
  what: string,
  probe: () => Promise<T | undefined> | T | undefined,
  timeoutMs = 30_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function killGroup(child: ChildProcess, signal: NodeJS.Signals = 'SIGKILL'): void {
  if (child.pid === undefined || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    // already gone
  }
}

function exitOf(child: ChildProcess): Promise<number | null> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((done) => child.once('exit', (code) => done(code)));
}

export interface HostLaunch {
  args?: string[];
  /** Passed to the DevTools endpoint; set false for a launch that only talks to the running one. */
  debugging?: boolean;
}

/** One running host process, driven through Qt WebEngine's DevTools endpoint. */
export class HostProcess {
  private browserPromise: Promise<Browser> | null = null;
  readonly exited: Promise<number | null>;

  constructor(
    readonly child: ChildProcess,
    readonly debugPort: number | null,
    readonly output: () => string,
  ) {
    this.exited = exitOf(child);
  }

  get pid(): number {
    if (this.child.pid === undefined) throw new Error('the host did not start');
    return this.child.pid;
  }

  get running(): boolean {
    return this.child.exitCode === null && this.child.signalCode === null;
  }

  browser(): Promise<Browser> {
    const port = this.debugPort;
    if (port === null) throw new Error('this launch has no DevTools endpoint');
    this.browserPromise ??= (async () => {
      await waitFor('the DevTools endpoint', async () => {
        if (!this.running) throw new Error(`the host ended early:\n${this.output()}`);
        try {
          return (await fetch(`http://127.0.0.1:${port}/json/version`)).ok ? true : undefined;
        } catch {
          return undefined;
        }
      });
      return puppeteer.connect({
        browserURL: `http://127.0.0.1:${port}`,
        defaultViewport: null,
        // Following the page's requests would cost the host's web engine more than it does for
        // itself, and skew what the benchmarks measure; no test waits on a request.
        networkEnabled: false,
      });
    })();
    return this.browserPromise;
  }

  /** The window's page, once it shows an address of the given origin (the app's by default). */
  async page(origin = APP_ORIGIN): Promise<Page> {
    const browser = await this.browser();
    return waitFor(`a page of ${origin}`, async () => {
      const pages = await browser.pages();
      return pages.find((page) => page.url().startsWith(origin));
    });
  }

  /** The window's page whatever it shows. */
  async anyPage(): Promise<Page> {
    const browser = await this.browser();
    return waitFor('the page', async () => (await browser.pages())[0]);
  }

  async stop(): Promise<void> {
    if (this.browserPromise) {
      await this.browserPromise.then((b) => b.disconnect()).catch(() => undefined);
    }
    killGroup(this.child);
    await this.exited;
  }
}

export interface DesktopOptions {
  /** Written as archive.json before the first launch. */
  archiveFolder?: string | null;
}

/**
 * A private desktop for the host: its own Xvfb display, home and XDG folders, so that tests
 * never share a socket, a profile or settings with anything else.
 */
export class Desktop {
  private readonly children: ChildProcess[] = [];
  private readonly hosts: HostProcess[] = [];

  private constructor(
    readonly root: string,
    readonly display: string,
    private readonly xvfb: ChildProcess,
  ) {}

  static async start(options: DesktopOptions = {}): Promise<Desktop> {
    const root = mkdtempSync(join(tmpdir(), 'orvane-desktop-'));
    for (const folder of ['home/.config', 'home/.local/share', 'home/.cache', 'run', 'tmp']) {
      mkdirSync(join(root, folder), { recursive: true, mode: 0o700 });
    }
    const xvfb = spawn(
      'Xvfb',
      ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
      {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
        detached: true,
      },
    );
    const display = await new Promise<string>((done, fail) => {
      let text = '';
      const pipe = xvfb.stdio[3];
      if (!pipe) throw new Error('Xvfb gave no display pipe');
      pipe.on('data', (chunk: Buffer) => {
        text += chunk.toString();
        if (text.includes('\n')) done(`:${text.trim()}`);
      });
      xvfb.once('exit', () => fail(new Error('Xvfb ended before it was ready')));
    });
    const desktop = new Desktop(root, display, xvfb);
    if (options.archiveFolder !== undefined) desktop.writeSettings(options.archiveFolder);
    return desktop;
  }

  get home(): string {
    return join(this.root, 'home');
  }

  get settingsFile(): string {
    return join(this.home, '.config', BUNDLE_ID, 'archive.json');
  }

  writeSettings(folder: string | null): void {
    mkdirSync(dirname(this.settingsFile), { recursive: true });
    writeFileSync(this.settingsFile, JSON.stringify({ folder }, null, 2));
  }

  env(extra: Record<string, string> = {}): NodeJS.ProcessEnv {
    const home = this.home;
    return {
      PATH: process.env.PATH,
      LANG: 'C.UTF-8',
      HOME: home,
      XDG_CONFIG_HOME: join(home, '.config'),
      XDG_DATA_HOME: join(home, '.local/share'),
      XDG_CACHE_HOME: join(home, '.cache'),
      XDG_RUNTIME_DIR: join(this.root, 'run'),
      TMPDIR: join(this.root, 'tmp'),
      DISPLAY: this.display,
      QT_QPA_PLATFORM: 'xcb',
      // No session bus: the tray icon uses the X11 notification area (trayer) directly.
      DBUS_SESSION_BUS_ADDRESS: 'disabled:',
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
      ...extra,
    };
  }

  async launch(launch: HostLaunch = {}): Promise<HostProcess> {
    const port = launch.debugging === false ? null : await freePort();
    const extra: Record<string, string> =
      port === null ? {} : { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}` };
    const child = spawn(HOST_BINARY, launch.args ?? [], {
      env: this.env(extra),
      cwd: this.home,
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    });
    let output = '';
    const keep = (chunk: Buffer) => {
      output = (output + chunk.toString()).slice(-20_000);
    };
    child.stdout?.on('data', keep);
    child.stderr?.on('data', keep);
    const host = new HostProcess(child, port, () => output);
    this.hosts.push(host);
    return host;
  }

  /** A launch while another instance runs: it should hand over and end by itself. */
  async launchSecond(args: string[] = []): Promise<number | null> {
    const host = await this.launch({ args, debugging: false });
    const timer = setTimeout(() => killGroup(host.child), 20_000);
    const code = await host.exited;
    clearTimeout(timer);
    return code;
  }

  async xdotool(...args: string[]): Promise<string> {
    const { stdout } = await run('xdotool', args, { env: this.env() });
    return stdout.trim();
  }

  /** Ids of the mapped (visible) top-level windows whose title matches. */
  async visibleWindows(title = WINDOW_TITLE): Promise<number[]> {
    try {
      const out = await this.xdotool(
        'search',
        '--onlyvisible',
        '--name',
        `^${escapeRegExp(title)}$`,
      );
      return out.split('\n').filter(Boolean).map(Number);
    } catch {
      return []; // xdotool exits 1 when nothing matches
    }
  }

  async allWindows(title = WINDOW_TITLE): Promise<number[]> {
    try {
      const out = await this.xdotool('search', '--name', `^${escapeRegExp(title)}$`);
      return out.split('\n').filter(Boolean).map(Number);
    } catch {
      return [];
    }
  }

  async windowGeometry(
    window: number,
  ): Promise<{ x: number; y: number; width: number; height: number }> {
    const out = await this.xdotool('getwindowgeometry', '--shell', String(window));
    const value = (key: string) => Number(new RegExp(`${key}=(-?\\d+)`).exec(out)?.[1]);
    return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
  }

  async mainWindow(): Promise<number> {
    return waitFor('the main window', async () => (await this.allWindows())[0]);
  }

  /** A close request as a window manager sends it for the close button. */
  async closeWindow(window: number): Promise<void> {
    await requestWindowClose(this.display, window);
  }

  /** Starts trayer, the X11 notification area, and waits until it is mapped. */
  async startTray(): Promise<void> {
    const tray = spawn(
      'trayer',
      [
        '--edge',
        'top',
        '--align',
        'right',
        '--widthtype',
        'request',
        '--height',
        '32',
        '--SetDockType',
        'false',
        '--transparent',
        'false',
      ],
      { env: this.env(), stdio: 'ignore', detached: true },
    );
    this.children.push(tray);
    await waitFor('the notification area', async () => {
      try {
        return (await this.xdotool('search', '--onlyvisible', '--class', 'trayer')) || undefined;
      } catch {
        return undefined;
      }
    });
  }

  /** The host's own visible X windows (main window, tray icon, menus) with their geometry. */
  async hostWindows(): Promise<
    { id: number; x: number; y: number; width: number; height: number }[]
  > {
    let ids: number[];
    try {
      ids = (await this.xdotool('search', '--onlyvisible', '--class', 'orvaneteam'))
        .split('\n')
        .filter(Boolean)
        .map(Number);
    } catch {
      return [];
    }
    return Promise.all(ids.map(async (id) => ({ id, ...(await this.windowGeometry(id)) })));
  }

  /** The tray icon as embedded in trayer's notification area. */
  async trayIcon(): Promise<{ x: number; y: number }> {
    return waitFor('the tray icon', async () => {
      const icon = (await this.hostWindows()).find((w) => w.width <= 64 && w.height <= 64);
      return icon
        ? { x: icon.x + Math.floor(icon.width / 2), y: icon.y + Math.floor(icon.height / 2) }
        : undefined;
    });
  }

  async clickTrayIcon(button: 1 | 3): Promise<void> {
    const { x, y } = await this.trayIcon();
    await this.xdotool('mousemove', String(x), String(y), 'click', String(button));
  }

  /** Opens the tray menu with the right button and clicks its item at the index (of two). */
  async chooseTrayMenuItem(index: number, itemCount = 2): Promise<void> {
    const before = new Set((await this.hostWindows()).map((w) => w.id));
    await this.clickTrayIcon(3);
    const menu = await waitFor('the tray menu', async () =>
      (await this.hostWindows()).find((w) => !before.has(w.id) && w.height < 200),
    );
    const itemHeight = menu.height / itemCount;
    const y = menu.y + Math.floor(itemHeight * (index + 0.5));
    await this.xdotool(
      'mousemove',
      String(menu.x + Math.floor(menu.width / 2)),
      String(y),
      'click',
      '1',
    );
  }

  async stop(): Promise<void> {
    await Promise.all(this.hosts.map((host) => host.stop()));
    for (const child of this.children) killGroup(child);
    killGroup(this.xvfb);
    await exitOf(this.xvfb);
    rmSync(this.root, { recursive: true, force: true });
  }
}
