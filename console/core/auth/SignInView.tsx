import {
  Activity,
  ArrowLeft,
  Check,
  Eye,
  EyeOff,
  LockKeyhole,
  MonitorPlay,
  ShieldCheck,
  Sparkles,
} from 'lucide-react';
import {
  lazy,
  Suspense,
  useEffect,
  useRef,
  useState,
  type ComponentType,
  type FormEvent,
} from 'react';

import { combinedSignIn, markHadSession, sessionRefresh } from '../api';
import { removeQueryKey, windowNavigation } from '../navigation';
import { readStored, writeStored } from '../safeStorage';
import { Button, Checkbox, IconButton, TextField } from '../ui';
import type { SsoConnection } from '../wire';
import { loadSsoConnections, requestPasswordReset, startSso } from './signInCalls';
import { SsoMark } from './ssoMarks';

export const REMEMBERED_EMAIL_KEY = 'ot-remembered-email';
export const SESSION_EXPIRED_TEXT = 'Your session expired — please sign in again.';
const SSO_REFRESH_FAILED =
  'Single sign-on completed but the session could not be established. Please try again.';
const SSO_ERROR = 'Single sign-on did not complete. Please try again or use your password.';

// The decorative background is optional: a chunk that fails to load leaves it absent.
const AuthScene = lazy<ComponentType>(() =>
  import('./authScene').catch(() => ({ default: () => null })),
);

function useIdleFlag(): boolean {
  const [idle, setIdle] = useState(false);
  useEffect(() => {
    if (typeof window.requestIdleCallback === 'function') {
      const handle = window.requestIdleCallback(() => setIdle(true), { timeout: 600 });
      return () => window.cancelIdleCallback(handle);
    }
    const timer = window.setTimeout(() => setIdle(true), 200);
    return () => window.clearTimeout(timer);
  }, []);
  return idle;
}

export interface SignInViewProps {
  sessionExpired: boolean;
  onSignedIn: () => void;
}

type Mode = 'signIn' | 'forgot';

const FEATURES = [
  {
    icon: MonitorPlay,
    title: 'Live Monitoring',
    text: 'Watch any workstation in real time, across every screen.',
  },
  {
    icon: Sparkles,
    title: 'Smart Insights',
    text: 'Activity, alerts and trends summarised for the whole team.',
  },
  {
    icon: ShieldCheck,
    title: 'Secure Workspace',
    text: 'Role-based access, two-factor sign-in and a complete audit trail.',
  },
];

const HIGHLIGHTS = [
  'View-only monitoring',
  'Multi-monitor live streaming',
  'AI-powered system intelligence',
  'Encrypted in transit (TLS)',
];

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : '';
}

export function SignInView({ sessionExpired, onSignedIn }: SignInViewProps) {
  const [mode, setMode] = useState<Mode>('signIn');
  const [email, setEmail] = useState(() => readStored('local', REMEMBERED_EMAIL_KEY) ?? '');
  const [password, setPassword] = useState('');
  const [passwordVisible, setPasswordVisible] = useState(false);
  const [remember, setRemember] = useState(
    () => readStored('local', REMEMBERED_EMAIL_KEY) !== null,
  );
  const [secondFactor, setSecondFactor] = useState(false);
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);
  const [ssoBusy, setSsoBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(sessionExpired ? SESSION_EXPIRED_TEXT : null);
  const [connections, setConnections] = useState<SsoConnection[]>([]);
  const codeRef = useRef<HTMLInputElement>(null);
  const opened = useRef(false);
  const onSignedInRef = useRef(onSignedIn);
  useEffect(() => {
    onSignedInRef.current = onSignedIn;
  }, [onSignedIn]);
  const showScene = useIdleFlag();

  useEffect(() => {
    if (opened.current) return;
    opened.current = true;
    const sso = new URLSearchParams(window.location.search).get('sso');
    if (sso === 'success') {
      setBusy(true);
      sessionRefresh()
        .catch(() => false)
        .then((renewed) => {
          removeQueryKey('sso');
          if (renewed) {
            markHadSession();
            onSignedInRef.current();
          } else {
            setError(SSO_REFRESH_FAILED);
            setBusy(false);
          }
        });
    } else if (sso === 'error') {
      setError(SSO_ERROR);
      removeQueryKey('sso');
    }
    void loadSsoConnections().then(setConnections);
  }, []);

  useEffect(() => {
    if (secondFactor) codeRef.current?.focus();
  }, [secondFactor]);

  const switchMode = (next: Mode) => {
    setMode(next);
    setError(null);
    setNotice(null);
  };

  const signIn = async () => {
    try {
      const outcome = await combinedSignIn(email, password, secondFactor ? code : null);
      if (outcome === 'mfa-required') {
        setSecondFactor(true);
        setError(null);
        return;
      }
      writeStored('local', REMEMBERED_EMAIL_KEY, remember ? email.trim() : null);
      if (outcome === 'admin') onSignedInRef.current();
      else windowNavigation.assign('/employee');
    } catch (failure) {
      setError(
        failureText(failure) ||
          (secondFactor ? 'That code is not correct.' : 'Invalid email or password.'),
      );
    }
  };

  const sendReset = async () => {
    try {
      setNotice(await requestPasswordReset(email));
    } catch (failure) {
      setError(failureText(failure) || 'Could not start a password reset.');
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    setError(null);
    setNotice(null);
    setBusy(true);
    void (mode === 'forgot' ? sendReset() : signIn()).finally(() => setBusy(false));
  };

  const chooseSso = async (connection: SsoConnection) => {
    setError(null);
    setSsoBusy(true);
    try {
      windowNavigation.assign(await startSso(connection.id));
    } catch (failure) {
      setError(failureText(failure) || 'Could not start single sign-on.');
      setSsoBusy(false);
    }
  };

  const [title, subtitle] =
    mode === 'forgot'
      ? ['Reset your password', 'We’ll email a one-time reset link to your employee account.']
      : secondFactor
        ? ['Verify it’s you', 'Enter the code from your authenticator app.']
        : ['Welcome back', 'Sign in to your workspace'];

  const submitLabel =
    mode === 'forgot'
      ? busy
        ? 'Sending…'
        : 'Send reset link'
      : secondFactor
        ? busy
          ? 'Verifying…'
          : 'Verify'
        : busy
          ? 'Signing in…'
          : 'Sign In';

  return (
    <div className="signin">
      <aside className="signin-promo">
        {showScene && (
          <Suspense fallback={null}>
            <AuthScene />
          </Suspense>
        )}
        <div className="signin-promo-content">
          <div className="brand">
            <span className="brand-mark" aria-hidden>
              <Activity />
            </span>
            <span className="brand-name">OrvaneTeam</span>
          </div>
          <div className="signin-promo-copy">
            <h2 className="signin-headline">Work visible. Teams stronger.</h2>
            <p className="signin-lede">
              One calm place to see your fleet, support your people and keep every workstation
              secure.
            </p>
          </div>
          <div className="feature-cards">
            {FEATURES.map(({ icon: Icon, title: cardTitle, text }) => (
              <div key={cardTitle} className="feature-card">
                <span className="feature-icon" aria-hidden>
                  <Icon />
                </span>
                <div>
                  <h3 className="feature-title">{cardTitle}</h3>
                  <p className="feature-text">{text}</p>
                </div>
              </div>
            ))}
          </div>
          <ul className="highlights">
            {HIGHLIGHTS.map((item) => (
              <li key={item}>
                <Check aria-hidden />
                {item}
              </li>
            ))}
          </ul>
        </div>
      </aside>

      <main className="signin-main">
        <div className="signin-card">
          <div className="brand brand-compact">
            <span className="brand-mark" aria-hidden>
              <Activity />
            </span>
            <span className="brand-name">OrvaneTeam</span>
          </div>
          <header className="signin-header">
            <h1 className="signin-title">{title}</h1>
            <p className="signin-subtitle">{subtitle}</p>
          </header>

          <form className="signin-form" onSubmit={submit} noValidate>
            {notice && (
              <div className="notice tone-info" role="status">
                <span className="notice-text">{notice}</span>
              </div>
            )}
            {error && (
              <div className="notice tone-error" role="alert">
                <span className="notice-text">{error}</span>
              </div>
            )}

            {(mode === 'forgot' || !secondFactor) && (
              <TextField
                label="Email address"
                type="email"
                autoComplete="username"
                placeholder="you@company.com"
                value={email}
                onChange={(event) => setEmail(event.target.value)}
                required
              />
            )}

            {mode === 'signIn' && !secondFactor && (
              <div className="field-with-link">
                <TextField
                  label="Password"
                  type={passwordVisible ? 'text' : 'password'}
                  autoComplete="current-password"
                  value={password}
                  onChange={(event) => setPassword(event.target.value)}
                  required
                  trailing={
                    <IconButton
                      label={passwordVisible ? 'Hide password' : 'Show password'}
                      icon={passwordVisible ? <EyeOff aria-hidden /> : <Eye aria-hidden />}
                      size="sm"
                      tooltip={false}
                      onClick={() => setPasswordVisible((visible) => !visible)}
                    />
                  }
                />
                <button
                  type="button"
                  className="link-button field-link"
                  onClick={() => switchMode('forgot')}
                >
                  Forgot password?
                </button>
              </div>
            )}

            {mode === 'signIn' && secondFactor && (
              <TextField
                ref={codeRef}
                label="Authenticator code"
                placeholder="6-digit code or recovery code"
                hint="Enter the code from your authenticator app, or a recovery code."
                inputMode="numeric"
                autoComplete="one-time-code"
                value={code}
                onChange={(event) => setCode(event.target.value)}
              />
            )}

            {mode === 'signIn' && (
              <Checkbox checked={remember} onCheckedChange={setRemember} label="Remember me" />
            )}

            <Button type="submit" variant="primary" size="lg" block busy={busy} disabled={ssoBusy}>
              {submitLabel}
            </Button>

            {mode === 'forgot' && (
              <Button
                variant="ghost"
                block
                icon={<ArrowLeft aria-hidden />}
                onClick={() => switchMode('signIn')}
              >
                Back to sign in
              </Button>
            )}
          </form>

          {mode === 'signIn' && connections.length > 0 && (
            <div className="sso">
              <div className="divider">
                <span>or continue with</span>
              </div>
              <div className="sso-buttons">
                {connections.map((connection) => (
                  <Button
                    key={connection.id}
                    variant="secondary"
                    block
                    aria-label={`Continue with ${connection.displayName}`}
                    icon={<SsoMark displayName={connection.displayName} />}
                    disabled={busy || ssoBusy}
                    onClick={() => void chooseSso(connection)}
                  >
                    {connection.displayName}
                  </Button>
                ))}
              </div>
            </div>
          )}

          <p className="signin-footer">
            <LockKeyhole aria-hidden />
            <span>
              <strong>Secure sign in.</strong> All access and monitoring activity is securely logged
              and audited.
            </span>
          </p>
        </div>
      </main>
    </div>
  );
}
