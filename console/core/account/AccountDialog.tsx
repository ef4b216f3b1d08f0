import { Dialog } from '../ui';
import type { OwnAccount } from '../wire';
import { ACCOUNT_ITEMS, stripLabel, type AccountItem } from './accountItems';
import { ActivityPanel } from './ActivityPanel';
import { PasswordPanel } from './PasswordPanel';
import { ProfilePanel, SettingsPanel } from './ProfilePanel';
import { SecurityPanel } from './SecurityPanel';

interface AccountDialogProps {
  item: AccountItem | null;
  account: OwnAccount | null;
  /** Changes when the password form must start empty. */
  passwordFormKey: number;
  onChoose: (item: AccountItem) => void;
  onClose: () => void;
  onAccountChange: (account: OwnAccount) => void;
  onTerminate: () => void;
}

/** One dialog for the account items other than two-factor, with a strip to switch between them. */
export function AccountDialog({
  item,
  account,
  passwordFormKey,
  onChoose,
  onClose,
  onAccountChange,
  onTerminate,
}: AccountDialogProps) {
  const open = item !== null && item !== 'twoFactor';
  const title = ACCOUNT_ITEMS.find((entry) => entry.item === item)?.label ?? '';
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()} title={title} size="lg">
      <nav className="account-strip" aria-label="Account">
        {ACCOUNT_ITEMS.map((entry) => (
          <button
            key={entry.item}
            type="button"
            className="account-strip-item"
            aria-current={entry.item === item ? 'page' : undefined}
            onClick={() => onChoose(entry.item)}
          >
            {stripLabel(entry.label)}
          </button>
        ))}
      </nav>
      <div className="account-panel">
        {item === 'profile' && <ProfilePanel account={account} onAccountChange={onAccountChange} />}
        {item === 'settings' && <SettingsPanel account={account} />}
        {item === 'password' && <PasswordPanel key={passwordFormKey} />}
        {item === 'activity' && <ActivityPanel />}
        {item === 'security' && <SecurityPanel onTerminate={onTerminate} />}
      </div>
    </Dialog>
  );
}
