import { Copy, KeyRound, ShieldCheck } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';

import { Button, Dialog, Pill, Spinner, TextField } from '../ui';
import type { MfaStatus } from '../wire';
import {
  beginMfaEnrolment,
  confirmMfaEnrolment,
  disableMfa,
  fetchMfaStatus,
  regenerateRecoveryCodes,
} from './accountCalls';

/** The authenticator key in groups of four characters. */
export function groupedKey(secret: string): string {
  return (secret.match(/.{1,4}/g) ?? []).join(' ');
}

/** A code may be confirmed once it has six characters, surrounding spaces aside. */
export function codeReady(code: string): boolean {
  return code.trim().length >= 6;
}

type Busy = null | 'starting' | 'verifying' | 'regenerating' | 'disabling';

function failureText(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

const COPIED_FOR_MS = 1500;

function RecoveryCodes({ codes }: { codes: string[] }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(codes.join('\n'));
    } catch {
      return;
    }
    setCopied(true);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setCopied(false), COPIED_FOR_MS);
  };
  return (
    <div className="stack">
      <div>
        <h3 className="panel-title">Save your recovery codes</h3>
        <p className="muted">
          Each code works once if you lose your authenticator. Store them somewhere safe — they will
          not be shown again.
        </p>
      </div>
      <pre className="recovery-codes" aria-label="Recovery codes">
        {codes.join('\n')}
      </pre>
      <div>
        <Button variant="secondary" icon={<Copy aria-hidden />} onClick={() => void copy()}>
          {copied ? 'Copied' : 'Copy all'}
        </Button>
      </div>
    </div>
  );
}

export interface TwoFactorDialogProps {
  open: boolean;
  onClose: () => void;
}

export function TwoFactorDialog({ open, onClose }: TwoFactorDialogProps) {
  const [status, setStatus] = useState<MfaStatus | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [codes, setCodes] = useState<string[] | null>(null);
  const [secret, setSecret] = useState<string | null>(null);
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState<Busy>(null);
  const [error, setError] = useState<string | null>(null);

  const reload = useCallback(async () => {
    try {
      setStatus(await fetchMfaStatus());
      setLoadError(null);
    } catch (failure) {
      setLoadError(failureText(failure, 'Failed to load MFA status.'));
    }
  }, []);

  useEffect(() => {
    if (!open) return;
    setStatus(null);
    setLoadError(null);
    setCodes(null);
    setSecret(null);
    setCode('');
    setError(null);
    void reload();
  }, [open, reload]);

  const run = async (kind: Exclude<Busy, null>, action: () => Promise<void>, fallback: string) => {
    setError(null);
    setBusy(kind);
    try {
      await action();
    } catch (failure) {
      setError(failureText(failure, fallback));
    } finally {
      setBusy(null);
    }
  };

  const start = () =>
    run(
      'starting',
      async () => {
        setSecret(await beginMfaEnrolment());
        setCode('');
      },
      'Could not start MFA enrollment.',
    );

  const verify = () =>
    run(
      'verifying',
      async () => {
        const issued = await confirmMfaEnrolment(code);
        setCodes(issued);
        setSecret(null);
        setCode('');
        await reload();
      },
      'That code is not correct.',
    );

  const regenerate = () =>
    run(
      'regenerating',
      async () => {
        const issued = await regenerateRecoveryCodes(code);
        setCodes(issued);
        setCode('');
        await reload();
      },
      'Could not regenerate recovery codes.',
    );

  const disable = () =>
    run(
      'disabling',
      async () => {
        await disableMfa(code);
        setCode('');
        setStatus({ enabled: false, recoveryCodesRemaining: 0 });
        await reload();
      },
      'Could not disable MFA.',
    );

  let content;
  if (codes) {
    content = <RecoveryCodes codes={codes} />;
  } else if (secret !== null) {
    content = (
      <form
        className="stack"
        onSubmit={(event) => {
          event.preventDefault();
          if (codeReady(code) && !busy) void verify();
        }}
      >
        <p className="muted">
          Add this key to your authenticator app (Google Authenticator, 1Password, Authy…), then
          enter the 6-digit code it shows.
        </p>
        <div className="field">
          <span className="section-label">Setup key (enter manually)</span>
          <code className="setup-key">{groupedKey(secret)}</code>
        </div>
        <TextField
          label="Verification code"
          placeholder="000000"
          inputMode="numeric"
          autoComplete="one-time-code"
          value={code}
          onChange={(event) => setCode(event.target.value)}
          autoFocus
        />
        <div className="row">
          <Button
            type="submit"
            variant="primary"
            busy={busy === 'verifying'}
            disabled={!codeReady(code) || busy !== null}
          >
            {busy === 'verifying' ? 'Verifying…' : 'Verify & enable'}
          </Button>
          <Button
            variant="ghost"
            disabled={busy !== null}
            onClick={() => {
              setSecret(null);
              setCode('');
              setError(null);
            }}
          >
            Cancel
          </Button>
        </div>
      </form>
    );
  } else if (status && !status.enabled) {
    content = (
      <div className="stack">
        <div className="mfa-state">
          <KeyRound aria-hidden />
          <Pill tone="neutral">Not enabled</Pill>
        </div>
        <div>
          <Button variant="primary" busy={busy === 'starting'} onClick={() => void start()}>
            {busy === 'starting' ? 'Starting…' : 'Enable two-factor authentication'}
          </Button>
        </div>
      </div>
    );
  } else if (status) {
    const remaining = status.recoveryCodesRemaining;
    const ready = code.trim() !== '' && busy === null;
    content = (
      <div className="stack">
        <div className="mfa-state">
          <ShieldCheck aria-hidden />
          <Pill tone="success" dot>
            Enabled
          </Pill>
          <span className="muted">
            {remaining} recovery code{remaining === 1 ? '' : 's'} left
          </span>
        </div>
        <TextField
          label="Current code (from your app or a recovery code)"
          autoComplete="one-time-code"
          value={code}
          onChange={(event) => setCode(event.target.value)}
        />
        <div className="row">
          <Button
            variant="secondary"
            busy={busy === 'regenerating'}
            disabled={!ready}
            onClick={() => void regenerate()}
          >
            Regenerate recovery codes
          </Button>
          <Button
            variant="danger"
            busy={busy === 'disabling'}
            disabled={!ready}
            onClick={() => void disable()}
          >
            Disable
          </Button>
        </div>
      </div>
    );
  } else if (loadError) {
    content = (
      <div className="notice tone-error" role="alert">
        <span className="notice-text">{loadError}</span>
      </div>
    );
  } else {
    content = (
      <div className="loading-row">
        <Spinner label="Loading" />
      </div>
    );
  }

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && onClose()}
      title="Two-Factor Authentication"
      description="A time-based code from your authenticator app"
    >
      <div className="stack">
        {error && (
          <div className="notice tone-error" role="alert">
            <span className="notice-text">{error}</span>
          </div>
        )}
        {content}
      </div>
    </Dialog>
  );
}
