import { Upload } from 'lucide-react';
import { useRef, useState, type ChangeEvent } from 'react';

import { accountStateLabel, roleLabel } from '../roles';
import { Avatar, Button } from '../ui';
import type { OwnAccount } from '../wire';
import { localDate, localDateTime, orNotAvailable } from './accountItems';
import { updateAvatar } from './accountCalls';
import { avatarDataUrl } from './photo';

interface ProfilePanelProps {
  account: OwnAccount | null;
  onAccountChange: (account: OwnAccount) => void;
}

function failureText(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

function PhotoControl({ account, onAccountChange }: ProfilePanelProps) {
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const hasPhoto = Boolean(account?.avatarUrl);

  const choose = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file) return;
    setError(null);
    setBusy(true);
    try {
      const photo = await avatarDataUrl(file);
      onAccountChange(await updateAvatar(photo, 'Failed to update your profile picture.'));
    } catch (failure) {
      setError(failureText(failure, 'Upload failed.'));
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    setError(null);
    setBusy(true);
    try {
      onAccountChange(await updateAvatar(null, 'Failed to update your profile picture.'));
    } catch (failure) {
      setError(failureText(failure, 'Failed to remove.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="photo-control">
      <Avatar name={account?.displayName} photoUrl={account?.avatarUrl} size={72} />
      <div className="stack photo-actions">
        <div className="row">
          <Button
            variant="secondary"
            size="sm"
            icon={<Upload aria-hidden />}
            busy={busy}
            onClick={() => input.current?.click()}
          >
            {busy ? 'Uploading…' : hasPhoto ? 'Change photo' : 'Upload photo'}
          </Button>
          {hasPhoto && (
            <Button variant="ghost" size="sm" disabled={busy} onClick={() => void remove()}>
              Remove
            </Button>
          )}
        </div>
        <p className="field-hint">JPG or PNG — a square photo looks best.</p>
        {error && (
          <p className="field-error" role="alert">
            {error}
          </p>
        )}
      </div>
      <input
        ref={input}
        type="file"
        accept="image/*"
        className="visually-hidden"
        tabIndex={-1}
        aria-label="Profile picture file"
        onChange={(event) => void choose(event)}
      />
    </div>
  );
}

export function ProfilePanel({ account, onAccountChange }: ProfilePanelProps) {
  const facts: Array<[string, string]> = [
    ['Full Name', orNotAvailable(account?.displayName)],
    ['Email', orNotAvailable(account?.email)],
    ['Role', orNotAvailable(roleLabel(account?.role))],
    ['Status', orNotAvailable(accountStateLabel(account?.status))],
    ['Last Login', account ? localDateTime(account.lastLoginUtc, 'Never') : 'Not available'],
    ['Member Since', localDate(account?.createdUtc)],
  ];
  return (
    <div className="stack">
      <section className="stack">
        <h3 className="section-label">PROFILE PICTURE</h3>
        <PhotoControl account={account} onAccountChange={onAccountChange} />
      </section>
      <section className="stack">
        <h3 className="section-label">ACCOUNT DETAILS</h3>
        <dl className="facts">
          {facts.map(([label, value]) => (
            <div key={label} className="fact">
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      </section>
    </div>
  );
}

export function SettingsPanel({ account }: { account: OwnAccount | null }) {
  return (
    <section className="stack">
      <h3 className="section-label">PERSONAL INFORMATION</h3>
      <div className="field">
        <span className="section-label" id="account-full-name">
          FULL NAME
        </span>
        <input
          className="input"
          readOnly
          aria-labelledby="account-full-name"
          value={account?.displayName ?? ''}
        />
      </div>
      <div className="field">
        <span className="section-label" id="account-email">
          EMAIL
        </span>
        <input
          className="input"
          readOnly
          aria-labelledby="account-email"
          value={account?.email ?? ''}
        />
      </div>
      <p className="field-hint">
        Your name and email are managed by a Super Administrator. Times are shown in this browser’s
        timezone.
      </p>
    </section>
  );
}
