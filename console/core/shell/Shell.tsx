import { useEffect, useState } from 'react';

import { AccountMenu } from '../account/AccountMenu';
import type { OwnAccount } from '../wire';
import { fetchOwnAccount } from './requests';

interface ShellProps {
  account: OwnAccount | null;
  onAccountChange: (account: OwnAccount) => void;
  onSignOut: () => void;
}

/** The signed-in administrator's frame. */
export function Shell({ account, onAccountChange, onSignOut }: ShellProps) {
  const [collapsed] = useState(false);

  useEffect(() => {
    if (account) return;
    let active = true;
    fetchOwnAccount().then(
      (loaded) => active && onAccountChange(loaded),
      () => undefined,
    );
    return () => {
      active = false;
    };
  }, [account, onAccountChange]);

  return (
    <div className="shell">
      <aside className="shell-sidebar" aria-label="Sidebar">
        <div className="shell-brand">OrvaneTeam</div>
        <AccountMenu
          account={account}
          collapsed={collapsed}
          onAccountChange={onAccountChange}
          onSignOut={onSignOut}
        />
      </aside>
      <main className="shell-main" />
    </div>
  );
}
