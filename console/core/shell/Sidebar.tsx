import { PanelLeftClose, PanelLeftOpen } from 'lucide-react';
import type { MouseEvent } from 'react';

import { AccountMenu } from '../account/AccountMenu';
import { classNames, IconButton, Tooltip } from '../ui';
import type { OwnAccount } from '../wire';
import { useShell, useShellState } from './context';
import { NAV_ICONS } from './navIcons';
import { pageLabel, pathForPage, type PageKey } from './pages';
import { ProductMark } from './ProductMark';

export const SIDEBAR_ID = 'shell-sidebar';

interface SidebarProps {
  items: readonly PageKey[];
  onAccountChange: (account: OwnAccount) => void;
  onSignOut: () => void;
}

export function Sidebar({ items, onAccountChange, onSignOut }: SidebarProps) {
  const { store, account, narrow, navigate } = useShell();
  const page = useShellState((state) => state.page);
  const navOpen = useShellState((state) => state.navOpen);
  const collapsed = useShellState((state) => state.sidebarCollapsed) && !narrow;

  const choose = (event: MouseEvent<HTMLAnchorElement>, key: PageKey) => {
    if (event.metaKey || event.ctrlKey || event.shiftKey || event.button !== 0) return;
    event.preventDefault();
    navigate(key);
  };

  return (
    <aside
      id={SIDEBAR_ID}
      className={classNames(
        'shell-sidebar',
        collapsed && 'is-collapsed',
        narrow && 'is-drawer',
        narrow && navOpen && 'is-open',
      )}
      aria-label="Sidebar"
      inert={narrow && !navOpen ? true : undefined}
    >
      <div className="sidebar-brand">
        <ProductMark size={34} />
        {!collapsed && (
          <div className="sidebar-brand-text">
            <span className="sidebar-brand-name">OrvaneTeam</span>
            <span className="sidebar-brand-line">WORK VISIBLE. TEAMS STRONGER.</span>
          </div>
        )}
      </div>
      <nav className="sidebar-nav" aria-label="Main navigation">
        <ul>
          {items.map((key) => {
            const Icon = NAV_ICONS[key];
            const label = pageLabel(key);
            const link = (
              <a
                href={pathForPage(key)}
                className={classNames('sidebar-link', key === page && 'is-current')}
                aria-current={key === page ? 'page' : undefined}
                aria-label={collapsed ? label : undefined}
                onClick={(event) => choose(event, key)}
              >
                <Icon aria-hidden size={18} />
                {!collapsed && <span>{label}</span>}
              </a>
            );
            return (
              <li key={key}>
                {collapsed ? (
                  <Tooltip content={label} side="right">
                    {link}
                  </Tooltip>
                ) : (
                  link
                )}
              </li>
            );
          })}
        </ul>
      </nav>
      <div className="sidebar-foot">
        <AccountMenu
          account={account}
          collapsed={collapsed}
          onAccountChange={onAccountChange}
          onSignOut={onSignOut}
        />
        {!narrow && (
          <IconButton
            className="sidebar-collapse"
            label={collapsed ? 'Expand sidebar' : 'Collapse sidebar'}
            icon={collapsed ? <PanelLeftOpen size={18} /> : <PanelLeftClose size={18} />}
            onClick={() => store.set((state) => ({ sidebarCollapsed: !state.sidebarCollapsed }))}
          />
        )}
      </div>
    </aside>
  );
}
