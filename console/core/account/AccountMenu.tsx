import {
  Activity,
  ChevronsUpDown,
  KeyRound,
  LogOut,
  Settings,
  ShieldCheck,
  ShieldEllipsis,
  UserRound,
} from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

import { roleLabel } from '../roles';
import {
  Avatar,
  Menu,
  MenuContent,
  MenuItem,
  MenuSeparator,
  MenuTrigger,
  Pill,
  Tooltip,
} from '../ui';
import type { OwnAccount } from '../wire';
import { fetchOwnAccount } from './accountCalls';
import { AccountDialog } from './AccountDialog';
import { ACCOUNT_ITEMS, type AccountItem } from './accountItems';
import { TwoFactorDialog } from './TwoFactorDialog';

export interface AccountMenuProps {
  account: OwnAccount | null;
  collapsed: boolean;
  onAccountChange: (account: OwnAccount) => void;
  onSignOut: () => void;
}

const ITEM_ICONS: Record<AccountItem, typeof UserRound> = {
  profile: UserRound,
  settings: Settings,
  password: KeyRound,
  twoFactor: ShieldCheck,
  activity: Activity,
  security: ShieldEllipsis,
};

/** The signed-in administrator's button at the foot of the sidebar, its menu and dialogs. */
export function AccountMenu({ account, collapsed, onAccountChange, onSignOut }: AccountMenuProps) {
  const [open, setOpen] = useState<AccountItem | null>(null);
  const [passwordFormKey, setPasswordFormKey] = useState(0);
  const requested = useRef(false);
  const onAccountChangeRef = useRef(onAccountChange);
  useEffect(() => {
    onAccountChangeRef.current = onAccountChange;
  }, [onAccountChange]);

  // Loaded when first shown, unless the shell already has it; a failure leaves "—".
  useEffect(() => {
    if (account || requested.current) return;
    requested.current = true;
    fetchOwnAccount().then(
      (loaded) => onAccountChangeRef.current(loaded),
      () => undefined,
    );
  }, [account]);

  const choose = (item: AccountItem) => {
    setPasswordFormKey((key) => key + 1);
    setOpen(item);
  };

  const name = account?.displayName || '—';
  const role = roleLabel(account?.role);

  const trigger = (
    <MenuTrigger asChild>
      <button
        type="button"
        className={`account-button${collapsed ? ' is-collapsed' : ''}`}
        aria-label={collapsed ? `Account: ${name}` : undefined}
      >
        <Avatar name={account?.displayName} photoUrl={account?.avatarUrl} size={34} />
        {!collapsed && (
          <>
            <span className="account-button-text">
              <span className="account-name">{name}</span>
              <span className="account-role">{role}</span>
            </span>
            <ChevronsUpDown className="account-chevron" aria-hidden />
          </>
        )}
      </button>
    </MenuTrigger>
  );

  return (
    <>
      <Menu modal={false}>
        {collapsed ? (
          <Tooltip content={name} side="right">
            {trigger}
          </Tooltip>
        ) : (
          trigger
        )}
        <MenuContent
          className="account-menu"
          side={collapsed ? 'right' : 'top'}
          align={collapsed ? 'end' : 'start'}
        >
          <div className="account-menu-header">
            <Avatar name={account?.displayName} photoUrl={account?.avatarUrl} size={40} />
            <div className="account-menu-identity">
              <div className="account-name">{name}</div>
              <div className="account-role">{role}</div>
              <div className="account-email">{account?.email ?? ''}</div>
              <Pill tone="success" dot className="account-chip">
                Active
              </Pill>
            </div>
          </div>
          <MenuSeparator />
          {ACCOUNT_ITEMS.map(({ item, label }) => {
            const Icon = ITEM_ICONS[item];
            return (
              <MenuItem key={item} onSelect={() => choose(item)}>
                <Icon aria-hidden />
                {label}
              </MenuItem>
            );
          })}
          <MenuSeparator />
          <MenuItem danger onSelect={onSignOut}>
            <LogOut aria-hidden />
            Sign Out
          </MenuItem>
        </MenuContent>
      </Menu>

      <AccountDialog
        item={open}
        account={account}
        passwordFormKey={passwordFormKey}
        onChoose={setOpen}
        onClose={() => setOpen(null)}
        onAccountChange={onAccountChange}
        onTerminate={() => {
          setOpen(null);
          onSignOut();
        }}
      />
      <TwoFactorDialog open={open === 'twoFactor'} onClose={() => setOpen(null)} />
    </>
  );
}
