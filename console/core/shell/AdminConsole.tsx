import { useCallback, useEffect, useState } from 'react';

import { clearHadSession, hadSession, setSessionExpiredHandler, signOut } from '../api';
import { SignInView } from '../auth/SignInView';
import type { OwnAccount } from '../wire';
import { fetchOwnAccount } from './requests';
import { Shell } from './Shell';

interface SessionState {
  checking: boolean;
  signedIn: boolean;
  sessionExpired: boolean;
  account: OwnAccount | null;
}

const SIGNED_OUT: SessionState = {
  checking: false,
  signedIn: false,
  sessionExpired: false,
  account: null,
};

/** The administrator console: start-up session check, then the sign-in view or the shell. */
export function AdminConsole() {
  const [session, setSession] = useState<SessionState>(() =>
    hadSession() ? { ...SIGNED_OUT, checking: true } : SIGNED_OUT,
  );

  useEffect(() => {
    let active = true;
    setSessionExpiredHandler(() => {
      clearHadSession();
      if (active) setSession({ ...SIGNED_OUT, sessionExpired: true });
    });
    if (hadSession()) {
      fetchOwnAccount().then(
        (account) => {
          if (active)
            setSession({ checking: false, signedIn: true, sessionExpired: false, account });
        },
        () => {
          clearHadSession();
          if (active)
            setSession((previous) => ({
              ...previous,
              checking: false,
              signedIn: false,
              account: null,
            }));
        },
      );
    }
    return () => {
      active = false;
      setSessionExpiredHandler(null);
    };
  }, []);

  const onSignedIn = useCallback(() => {
    setSession({ checking: false, signedIn: true, sessionExpired: false, account: null });
  }, []);

  const onSignOut = useCallback(() => {
    // Wait for the sign-out so that its token clean-up cannot land after a new sign-in.
    void signOut()
      .catch(() => undefined)
      .finally(() => setSession(SIGNED_OUT));
  }, []);

  const onAccountChange = useCallback((account: OwnAccount) => {
    setSession((previous) => ({ ...previous, account }));
  }, []);

  if (session.checking) return <div className="app-backdrop" aria-busy="true" />;
  if (!session.signedIn)
    return <SignInView sessionExpired={session.sessionExpired} onSignedIn={onSignedIn} />;
  return (
    <Shell account={session.account} onAccountChange={onAccountChange} onSignOut={onSignOut} />
  );
}
