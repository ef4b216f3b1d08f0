import '../testing/domShims';
import { render, screen } from '@testing-library/react';

import { hadSession, markHadSession, setAccessToken } from '../api';
import { RILEY } from '../testing/accounts';
import { AdminConsole } from './AdminConsole';

vi.mock('@microsoft/signalr', async () => (await import('../presenceTesting')).fakeSignalR);

/** Records request paths; `/api/administrators/me` and the refresh answer as given, the rest with []. */
function fakeService(me: { status: number; body: unknown }, refresh = { status: 401, body: {} }) {
  const paths: string[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: RequestInfo | URL) => {
      const path = new URL(String(input)).pathname;
      paths.push(path);
      const answer =
        path === '/api/administrators/me'
          ? me
          : path === '/api/auth/refresh'
            ? refresh
            : { status: 200, body: [] };
      return new Response(JSON.stringify(answer.body), {
        status: answer.status,
        headers: { 'Content-Type': 'application/json' },
      });
    }),
  );
  return paths;
}

describe('start-up session check', () => {
  afterEach(() => {
    localStorage.clear();
    setAccessToken(null);
    vi.unstubAllGlobals();
  });

  it('shows the sign-in view at once, asking the service nothing about a session, without the flag', async () => {
    const paths = fakeService({ status: 200, body: RILEY });
    render(<AdminConsole />);
    expect(await screen.findByRole('button', { name: 'Sign In' })).toBeInTheDocument();
    expect(paths).not.toContain('/api/administrators/me');
    expect(paths).not.toContain('/api/auth/refresh');
    expect(screen.queryByText('Your session expired — please sign in again.')).toBeNull();
  });

  it('opens the shell when the flag is set and the account loads', async () => {
    markHadSession();
    fakeService({ status: 200, body: RILEY });
    const { container } = render(<AdminConsole />);
    expect(container.querySelector('[aria-busy="true"]')).not.toBeNull();
    expect(await screen.findByRole('navigation', { name: 'Main navigation' })).toBeInTheDocument();
    expect(hadSession()).toBe(true);
  });

  it('clears the flag and shows the expiry notice when the session cannot be restored', async () => {
    markHadSession();
    const paths = fakeService({ status: 401, body: {} });
    render(<AdminConsole />);
    expect(
      await screen.findByText('Your session expired — please sign in again.'),
    ).toBeInTheDocument();
    expect(paths.slice(0, 2)).toEqual(['/api/administrators/me', '/api/auth/refresh']);
    expect(hadSession()).toBe(false);
  });

  it('clears the flag quietly when the account load fails otherwise', async () => {
    markHadSession();
    fakeService({ status: 500, body: {} });
    render(<AdminConsole />);
    expect(await screen.findByRole('button', { name: 'Sign In' })).toBeInTheDocument();
    expect(screen.queryByText('Your session expired — please sign in again.')).toBeNull();
    expect(hadSession()).toBe(false);
  });
});
