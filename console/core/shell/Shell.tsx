import { useEffect, useMemo, useState } from 'react';

import { isDesktopHost } from '../../archive/desktopArchive';
import { mediaArchiveSync } from '../../archive/syncEngine';
import { currentRole } from '../api';
import { allowedPages } from '../roles';
import type { OwnAccount } from '../wire';
import { AssistantPanel } from './AssistantPanel';
import { Banners } from './Banners';
import { BreakNotifications } from './BreakNotifications';
import { ShellContext, type ShellContextValue } from './context';
import { useAddressNavigation } from './navigation';
import { PageArea } from './PageArea';
import { landingPage, NAV_ORDER, pageFromPath, type PageKey } from './pages';
import { initialShellState } from './shellState';
import { Sidebar, SIDEBAR_ID } from './Sidebar';
import { SignedInSession } from './signedInSession';
import { Store, useStore } from './store';
import { TopBar } from './TopBar';
import { useMediaQuery } from './useMediaQuery';
import './shell.css';

export const NARROW_QUERY = '(max-width: 860px)';

interface ShellProps {
  account: OwnAccount | null;
  onAccountChange: (account: OwnAccount) => void;
  onSignOut: () => void;
}

/**
 * The signed-in administrator's frame; mounted exactly while an administrator is signed in.
 * A missing own account is loaded by the account menu, which reports it through `onAccountChange`.
 */
export function Shell({ account, onAccountChange, onSignOut }: ShellProps) {
  const [role] = useState(currentRole);
  const [store] = useState(
    () =>
      new Store(
        initialShellState(
          landingPage(pageFromPath(window.location.pathname), allowedPages(role, null)),
        ),
      ),
  );
  const [session] = useState(
    () => new SignedInSession(store, { background: isDesktopHost() ? mediaArchiveSync : null }),
  );
  const narrow = useMediaQuery(NARROW_QUERY);
  const navigate = useAddressNavigation(store);
  const page = useStore(store, (state) => state.page);
  const tabAccess = useStore(store, (state) => state.tabAccess);
  const orvaneDnsEnabled = useStore(store, (state) => state.orvaneDnsEnabled);
  const machineCount = useStore(store, (state) => state.machines.length);
  const machinesLoading = useStore(store, (state) => state.machinesLoading);
  const liveStatus = useStore(store, (state) => state.liveStatus);
  const navOpen = useStore(store, (state) => state.navOpen);
  const allowed = useMemo(() => allowedPages(role, tabAccess), [role, tabAccess]);

  useEffect(() => {
    session.start();
    return () => session.stop();
  }, [session]);

  useEffect(() => {
    const landing = landingPage(page, allowed);
    if (landing !== page) store.set({ page: landing, search: '' });
  }, [store, page, allowed]);

  // The drawer belongs to narrow screens only.
  useEffect(() => {
    if (!narrow) store.set({ navOpen: false });
  }, [store, narrow]);

  // While the drawer is open it holds the focus; closing it hands the focus back to the menu button.
  useEffect(() => {
    if (!navOpen) return;
    const sidebar = document.getElementById(SIDEBAR_ID);
    sidebar?.querySelector<HTMLElement>('a[aria-current="page"], a')?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') store.set({ navOpen: false });
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      if (
        !document.activeElement ||
        document.activeElement === document.body ||
        sidebar?.contains(document.activeElement)
      ) {
        document.querySelector<HTMLElement>('.topbar-menu')?.focus();
      }
    };
  }, [store, navOpen]);

  const items = useMemo<PageKey[]>(
    () =>
      NAV_ORDER.filter((key) => allowed.includes(key) && (key !== 'orvanedns' || orvaneDnsEnabled)),
    [allowed, orvaneDnsEnabled],
  );

  const context = useMemo<ShellContextValue>(
    () => ({ store, session, account, narrow, navigate }),
    [store, session, account, narrow, navigate],
  );

  return (
    <ShellContext.Provider value={context}>
      <div
        className="shell"
        data-live-status={liveStatus}
        data-fleet-count={machineCount}
        data-machines-loading={machinesLoading}
      >
        <Sidebar items={items} onAccountChange={onAccountChange} onSignOut={onSignOut} />
        {narrow && navOpen && (
          <div
            className="shell-backdrop"
            aria-hidden
            onClick={() => store.set({ navOpen: false })}
          />
        )}
        <div className="shell-main" inert={narrow && navOpen ? true : undefined}>
          <TopBar />
          <div className="shell-body">
            <div className="shell-column">
              <Banners />
              <main className="shell-content">
                <PageArea visible={page !== 'orvanedns' || orvaneDnsEnabled} />
              </main>
            </div>
            <AssistantPanel />
          </div>
        </div>
        <BreakNotifications />
      </div>
    </ShellContext.Provider>
  );
}
