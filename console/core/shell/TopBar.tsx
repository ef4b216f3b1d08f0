import { Menu, Moon, Search, Sparkles, Sun, X } from 'lucide-react';
import { useMemo } from 'react';

import { fleetHealth, type HealthTone } from '../../fleet/health';
import { Avatar, classNames, Pill, Tooltip, type Tone } from '../ui';
import { useShell, useShellState } from './context';
import { NotificationsBell } from './NotificationsBell';
import { pageLabel, SEARCHABLE_PAGES } from './pages';
import { SIDEBAR_ID } from './Sidebar';
import { toggleTheme, useTheme } from './theme';
import { useFleetAlerts } from './useFleetAlerts';

const HEALTH_TONES: Readonly<Record<HealthTone, Tone>> = {
  danger: 'error',
  warning: 'warning',
  neutral: 'neutral',
  ok: 'success',
};

export function TopBar() {
  const { store, account, narrow } = useShell();
  const page = useShellState((state) => state.page);
  const navOpen = useShellState((state) => state.navOpen);
  const assistantOpen = useShellState((state) => state.assistantOpen);

  return (
    <header className="shell-topbar">
      {narrow && (
        <button
          type="button"
          className="icon-btn topbar-menu"
          aria-label="Open navigation menu"
          aria-expanded={navOpen}
          aria-controls={SIDEBAR_ID}
          onClick={() => store.set((state) => ({ navOpen: !state.navOpen }))}
        >
          <Menu size={20} aria-hidden />
        </button>
      )}
      <h1 className="topbar-title">{pageLabel(page)}</h1>
      <SearchBox />
      <div className="topbar-tools">
        <FleetPill />
        <PosturePill />
        <ThemeSwitch />
        <BellWithAlerts />
        <button
          type="button"
          className={classNames('btn btn-ghost topbar-ai', assistantOpen && 'is-active')}
          aria-pressed={assistantOpen}
          onClick={() => store.set((state) => ({ assistantOpen: !state.assistantOpen }))}
        >
          <Sparkles size={16} aria-hidden />
          <span>Orvane AI</span>
        </button>
        <Tooltip content={account?.displayName} side="bottom">
          <span
            className="topbar-avatar"
            role="img"
            aria-label={account?.displayName ?? 'Signed-in administrator'}
          >
            <Avatar name={account?.displayName} photoUrl={account?.avatarUrl} size={32} />
          </span>
        </Tooltip>
      </div>
    </header>
  );
}

function SearchBox() {
  const { store } = useShell();
  const search = useShellState((state) => state.search);
  const page = useShellState((state) => state.page);
  const enabled = SEARCHABLE_PAGES.has(page);
  return (
    <div className={classNames('topbar-search', !enabled && 'is-disabled')}>
      <Search size={16} aria-hidden className="topbar-search-icon" />
      <input
        type="search"
        className="input"
        placeholder="Search VMs or employees…"
        aria-label="Search VMs or employees…"
        value={search}
        disabled={!enabled}
        onChange={(event) => store.set({ search: event.target.value })}
      />
      {search !== '' && enabled && (
        <button
          type="button"
          className="icon-btn icon-btn-sm topbar-search-clear"
          aria-label="Clear search"
          onClick={() => store.set({ search: '' })}
        >
          <X size={14} aria-hidden />
        </button>
      )}
    </div>
  );
}

function FleetPill() {
  const liveStatus = useShellState((state) => state.liveStatus);
  const machines = useShellState((state) => state.machines);
  const health = useMemo(() => fleetHealth(machines.map((machine) => machine.status)), [machines]);
  if (liveStatus === 'down') {
    return (
      <Pill tone="neutral" dot className="topbar-pill">
        <span data-testid="fleet-pill">Status not updating</span>
      </Pill>
    );
  }
  return (
    <Pill tone={HEALTH_TONES[health.tone]} dot className="topbar-pill">
      <span data-testid="fleet-pill">{health.label}</span>
    </Pill>
  );
}

function PosturePill() {
  const posture = useShellState((state) => state.posture);
  if (!posture) return null;
  const { enforcedCount, totalCount } = posture;
  return (
    <Pill
      tone={enforcedCount === totalCount ? 'info' : 'warning'}
      className="topbar-pill topbar-posture"
    >
      {enforcedCount}/{totalCount} controls enforced
    </Pill>
  );
}

function ThemeSwitch() {
  const theme = useTheme();
  const hint = theme === 'dark' ? 'Switch to light mode' : 'Switch to dark mode';
  return (
    <Tooltip content={hint} side="bottom">
      <button
        type="button"
        className="icon-btn"
        aria-label="Toggle colour theme"
        onClick={toggleTheme}
      >
        {theme === 'dark' ? <Sun size={18} aria-hidden /> : <Moon size={18} aria-hidden />}
      </button>
    </Tooltip>
  );
}

function BellWithAlerts() {
  const alerts = useFleetAlerts();
  return <NotificationsBell alerts={alerts} />;
}
