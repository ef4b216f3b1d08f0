import '../testing/domShims';
import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';

import { setAccessToken } from '../api';
import { FakeHubConnection, latestConnection } from '../presenceTesting';
import { RILEY } from '../testing/accounts';
import { tokenWith } from '../testing/fetchStub';
import type { VmItem } from '../wire';
import { vmItem } from '../../fleet/testing';
import { Shell } from './Shell';

vi.mock('@microsoft/signalr', async () => (await import('../presenceTesting')).fakeSignalR);

type Answer = { status: number; body: unknown } | Promise<{ status: number; body: unknown }>;

/** Answers by path; machines come from `vms`, anything else is an empty list. */
function fakeService(vms: () => Answer) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: RequestInfo | URL) => {
      const path = new URL(String(input)).pathname;
      const { status, body } = path === '/api/vms' ? await vms() : { status: 200, body: [] };
      return new Response(JSON.stringify(body), {
        status,
        headers: { 'Content-Type': 'application/json' },
      });
    }),
  );
}

const page = (items: VmItem[]) => ({
  status: 200,
  body: { items, totalCount: items.length, pageSize: 200 },
});

function renderShell(role: string, path: string) {
  setAccessToken(tokenWith({ sub: RILEY.id, role }));
  window.history.replaceState(null, '', path);
  return render(
    <Shell account={RILEY} onAccountChange={() => undefined} onSignOut={() => undefined} />,
  );
}

const title = () => document.querySelector('.topbar-title')?.textContent;

describe('shell', () => {
  beforeEach(() => {
    FakeHubConnection.built = [];
  });

  afterEach(() => {
    vi.unstubAllGlobals();
    setAccessToken(null);
  });

  it('lands an Administrator who opens /settings on the dashboard and rewrites the address', async () => {
    fakeService(() => page([]));
    renderShell('Administrator', '/settings');
    expect(title()).toBe('Dashboard');
    expect(window.location.pathname).toBe('/');
    const nav = screen.getByRole('navigation', { name: 'Main navigation' });
    expect(within(nav).queryByRole('link', { name: 'Settings' })).toBeNull();
    await latestConnection();
  });

  it('lands a Read-Only Monitor on employees', async () => {
    fakeService(() => page([]));
    renderShell('ReadOnlyMonitor', '/');
    expect(title()).toBe('Employees');
    expect(window.location.pathname).toBe('/employees');
    expect(screen.getByRole('searchbox', { name: 'Search VMs or employees…' })).toBeEnabled();
    await latestConnection();
  });

  it('tells the estate apart: checking, nothing to report, and a failed load with "Retry"', async () => {
    let answer: (value: { status: number; body: unknown }) => void = () => undefined;
    fakeService(() => new Promise((resolve) => (answer = resolve)));
    const user = userEvent.setup();
    renderShell('SuperAdministrator', '/');
    await user.click(screen.getByRole('button', { name: 'Notifications' }));
    expect(await screen.findByText('Checking the estate…')).toBeInTheDocument();

    await act(async () => answer(page([vmItem({ id: 'a' }), vmItem({ id: 'b' })])));
    expect(await screen.findByText('Nothing to report')).toBeInTheDocument();
    expect(screen.getByText('2 machines checked · no one on break.')).toBeInTheDocument();
    expect(screen.getByTestId('fleet-pill')).toHaveTextContent('2 VMs healthy');

    fakeService(() => ({ status: 500, body: { message: 'The estate is unreachable.' } }));
    await user.keyboard('{Escape}');
    const connection = await latestConnection();
    act(() => connection.finishStart());
    act(() => connection.reconnected?.());
    const banner = await screen.findByText('Could not load virtual machines');
    expect(banner.closest('.banner')).toHaveTextContent(
      'The estate is unreachable. The list below is not showing this estate.',
    );

    let retried: (value: { status: number; body: unknown }) => void = () => undefined;
    fakeService(() => new Promise((resolve) => (retried = resolve)));
    await user.click(screen.getByRole('button', { name: 'Retry' }));
    expect(screen.getByRole('button', { name: 'Retrying…' })).toBeDisabled();
    await act(async () => retried(page([vmItem({ id: 'a', status: 'Error' })])));
    await waitFor(() => expect(screen.queryByText('Could not load virtual machines')).toBeNull());
    expect(screen.getByTestId('fleet-pill')).toHaveTextContent('1 needs attention');
    expect(screen.getByRole('button', { name: '1 notification' })).toBeInTheDocument();
  });
});
