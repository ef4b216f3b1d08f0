import '../testing/domShims';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';

import { getAccessToken, hadSession, setAccessToken, setEmployeeToken } from '../api';
import { windowNavigation } from '../navigation';
import { jsonAnswer, stubService, tokenWith, type StubHandler } from '../testing/fetchStub';
import { SESSION_EXPIRED_TEXT, SignInView } from './SignInView';

const ADMIN_TOKEN = tokenWith({ sub: 'a1', role: 'Administrator' });

function serve(routes: Record<string, StubHandler> = {}) {
  return stubService({ 'GET /api/auth/sso/connections': () => jsonAnswer(200, []), ...routes });
}

function renderView(sessionExpired = false) {
  const onSignedIn = vi.fn();
  const user = userEvent.setup();
  render(<SignInView sessionExpired={sessionExpired} onSignedIn={onSignedIn} />);
  return { onSignedIn, user };
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  setAccessToken(null);
  setEmployeeToken(null);
  window.history.replaceState(null, '', '/');
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('SignInView', () => {
  it('starts with the remembered email and forgets it after an unticked sign-in', async () => {
    localStorage.setItem('ot-remembered-email', 'riley@example.test');
    const service = serve({
      'POST /api/auth/login': () => jsonAnswer(200, { accessToken: ADMIN_TOKEN }),
    });
    const { user, onSignedIn } = renderView();
    expect(screen.getByLabelText('Email address')).toHaveValue('riley@example.test');
    const remember = screen.getByRole('checkbox', { name: 'Remember me' });
    expect(remember).toBeChecked();
    await user.click(remember);
    await user.type(screen.getByLabelText('Password'), 'secret-pass');
    await user.click(screen.getByRole('button', { name: 'Sign In' }));
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledTimes(1));
    expect(localStorage.getItem('ot-remembered-email')).toBeNull();
    expect(service.calls('POST', '/api/auth/login')[0]?.body).toEqual({
      email: 'riley@example.test',
      password: 'secret-pass',
      totpCode: null,
    });
    expect(getAccessToken()).toBe(ADMIN_TOKEN);
  });

  it('remembers the trimmed email when ticked', async () => {
    serve({ 'POST /api/auth/login': () => jsonAnswer(200, { accessToken: ADMIN_TOKEN }) });
    const { user, onSignedIn } = renderView();
    expect(screen.getByRole('checkbox', { name: 'Remember me' })).not.toBeChecked();
    await user.type(screen.getByLabelText('Email address'), '  sam@example.test ');
    await user.type(screen.getByLabelText('Password'), 'pw');
    await user.click(screen.getByRole('checkbox', { name: 'Remember me' }));
    await user.click(screen.getByRole('button', { name: 'Sign In' }));
    await waitFor(() => expect(onSignedIn).toHaveBeenCalled());
    expect(localStorage.getItem('ot-remembered-email')).toBe('sam@example.test');
  });

  it('asks for the second factor, focuses the code and changes nothing remembered yet', async () => {
    localStorage.setItem('ot-remembered-email', 'mfa@example.test');
    const service = serve({
      'POST /api/auth/login': ({ body }) =>
        (body as { totpCode: string | null }).totpCode === '123456'
          ? jsonAnswer(200, { accessToken: ADMIN_TOKEN })
          : jsonAnswer(200, { mfaRequired: true }),
    });
    const { user, onSignedIn } = renderView();
    await user.click(screen.getByRole('checkbox', { name: 'Remember me' }));
    await user.type(screen.getByLabelText('Password'), 'pw');
    await user.click(screen.getByRole('button', { name: 'Sign In' }));
    const code = await screen.findByLabelText('Authenticator code');
    await waitFor(() => expect(code).toHaveFocus());
    expect(screen.getByRole('heading', { name: 'Verify it’s you' })).toBeInTheDocument();
    expect(code).toHaveAttribute('autocomplete', 'one-time-code');
    expect(code).toHaveAttribute('inputmode', 'numeric');
    expect(localStorage.getItem('ot-remembered-email')).toBe('mfa@example.test');
    expect(hadSession()).toBe(false);

    await user.type(code, '123456');
    await user.click(screen.getByRole('button', { name: 'Verify' }));
    await waitFor(() => expect(onSignedIn).toHaveBeenCalled());
    expect(service.calls('POST', '/api/auth/login')[1]?.body).toMatchObject({ totpCode: '123456' });
    expect(localStorage.getItem('ot-remembered-email')).toBeNull();
  });

  it('shows the expiry notice until the form is submitted', async () => {
    serve({ 'POST /api/auth/login': () => jsonAnswer(429, {}) });
    const { user } = renderView(true);
    expect(screen.getByText(SESSION_EXPIRED_TEXT)).toBeInTheDocument();
    await user.type(screen.getByLabelText('Email address'), 'x@example.test');
    await user.click(screen.getByRole('button', { name: 'Sign In' }));
    expect(
      await screen.findByText('Too many attempts. Please wait a minute and try again.'),
    ).toBeInTheDocument();
    expect(screen.queryByText(SESSION_EXPIRED_TEXT)).not.toBeInTheDocument();
  });

  it('removes the expiry notice when switching modes, and resets a password', async () => {
    const service = serve({
      'POST /api/employee/auth/forgot-password': () => jsonAnswer(200, {}),
    });
    const { user } = renderView(true);
    await user.click(screen.getByRole('button', { name: 'Forgot password?' }));
    expect(screen.queryByText(SESSION_EXPIRED_TEXT)).not.toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Reset your password' })).toBeInTheDocument();
    expect(screen.queryByLabelText('Password')).not.toBeInTheDocument();
    await user.type(screen.getByLabelText('Email address'), ' alice@example.test ');
    await user.click(screen.getByRole('button', { name: 'Send reset link' }));
    expect(
      await screen.findByText(
        'If that address belongs to an employee account, a reset link is on its way.',
      ),
    ).toBeInTheDocument();
    const sent = service.calls('POST', '/api/employee/auth/forgot-password')[0];
    expect(sent?.body).toEqual({ email: 'alice@example.test' });
    expect(sent?.headers.has('X-OrvaneTeam-Client')).toBe(false);
    await user.click(screen.getByRole('button', { name: 'Back to sign in' }));
    expect(screen.getByRole('heading', { name: 'Welcome back' })).toBeInTheDocument();
    expect(
      screen.queryByText(
        'If that address belongs to an employee account, a reset link is on its way.',
      ),
    ).not.toBeInTheDocument();
  });

  it('moves an employee to the portal', async () => {
    const assign = vi.spyOn(windowNavigation, 'assign').mockImplementation(() => undefined);
    serve({
      'POST /api/auth/login': () => jsonAnswer(401, { message: 'Invalid email or password.' }),
      'POST /api/employee/auth/login': () =>
        jsonAnswer(200, { accessToken: 'emp', employee: { id: 'e1' } }),
    });
    const { user, onSignedIn } = renderView();
    await user.type(screen.getByLabelText('Email address'), 'alice@example.test');
    await user.type(screen.getByLabelText('Password'), 'pw');
    await user.click(screen.getByRole('button', { name: 'Sign In' }));
    await waitFor(() => expect(assign).toHaveBeenCalledWith('/employee'));
    expect(onSignedIn).not.toHaveBeenCalled();
  });

  it('shows the employee login’s failure when both fail', async () => {
    serve({
      'POST /api/auth/login': () => jsonAnswer(401, { message: 'Invalid email or password.' }),
      'POST /api/employee/auth/login': () => jsonAnswer(401, {}),
    });
    const { user } = renderView();
    await user.type(screen.getByLabelText('Email address'), 'who@example.test');
    await user.type(screen.getByLabelText('Password'), 'wrong');
    await user.click(screen.getByRole('button', { name: 'Sign In' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Sign in failed.');
    expect(screen.getByLabelText('Password')).toHaveValue('wrong');
  });

  it('reports sso=error and removes the key from the address', async () => {
    window.history.replaceState(null, '', '/?sso=error&keep=1');
    serve();
    renderView();
    expect(
      await screen.findByText(
        'Single sign-on did not complete. Please try again or use your password.',
      ),
    ).toBeInTheDocument();
    expect(window.location.search).toBe('?keep=1');
  });

  it.each([
    ['succeeds', () => jsonAnswer(200, { accessToken: ADMIN_TOKEN }), true],
    ['fails', () => jsonAnswer(401, {}), false],
  ])('sso=success whose refresh %s', async (_case, refresh, signedIn) => {
    window.history.replaceState(null, '', '/?sso=success');
    serve({ 'POST /api/auth/refresh': refresh });
    const { onSignedIn } = renderView();
    if (signedIn) {
      await waitFor(() => expect(onSignedIn).toHaveBeenCalledTimes(1));
      expect(hadSession()).toBe(true);
    } else {
      expect(
        await screen.findByText(
          'Single sign-on completed but the session could not be established. Please try again.',
        ),
      ).toBeInTheDocument();
      expect(onSignedIn).not.toHaveBeenCalled();
      expect(screen.getByRole('button', { name: 'Sign In' })).toBeEnabled();
    }
    expect(window.location.search).toBe('');
  });

  it('offers single sign-on connections and follows the provider address', async () => {
    const assign = vi.spyOn(windowNavigation, 'assign').mockImplementation(() => undefined);
    const service = serve({
      'GET /api/auth/sso/connections': () =>
        jsonAnswer(200, [
          { id: 'g', displayName: 'Google Workspace' },
          { id: 'm', displayName: 'Entra ID' },
          { id: 'o', displayName: 'Okta' },
        ]),
      'GET /api/auth/sso/g/start': () =>
        jsonAnswer(200, { authorizeUrl: 'https://idp.example.test/authorize?x=1' }),
      'GET /api/auth/sso/o/start': () => jsonAnswer(200, { authorizeUrl: 'javascript:alert(1)' }),
    });
    const { user } = renderView();
    const google = await screen.findByRole('button', { name: 'Continue with Google Workspace' });
    expect(google.querySelector('[data-mark="google"]')).not.toBeNull();
    expect(
      screen
        .getByRole('button', { name: 'Continue with Entra ID' })
        .querySelector('[data-mark="microsoft"]'),
    ).not.toBeNull();
    const okta = screen.getByRole('button', { name: 'Continue with Okta' });
    expect(okta.querySelector('[data-mark="shield"]')).not.toBeNull();
    expect(screen.getByText('or continue with')).toBeInTheDocument();

    await user.click(okta);
    expect(await screen.findByText('Could not start single sign-on.')).toBeInTheDocument();
    expect(assign).not.toHaveBeenCalled();

    await user.click(google);
    await waitFor(() =>
      expect(assign).toHaveBeenCalledWith('https://idp.example.test/authorize?x=1'),
    );
    const start = service.calls('GET', '/api/auth/sso/g/start')[0];
    expect(start?.headers.has('X-OrvaneTeam-Client')).toBe(false);
    expect(start?.init.credentials).toBe('include');
  });
});
