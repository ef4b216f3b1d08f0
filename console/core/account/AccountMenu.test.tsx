import '../testing/domShims';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';

import { setAccessToken } from '../api';
import { jsonAnswer, stubService, tokenWith } from '../testing/fetchStub';
import { RILEY } from '../testing/accounts';
import { AccountMenu } from './AccountMenu';

afterEach(() => {
  vi.unstubAllGlobals();
  setAccessToken(null);
});

describe('AccountMenu', () => {
  it('shows "—" until the account loads, then the name and role', async () => {
    stubService({ 'GET /api/administrators/me': () => jsonAnswer(500, {}) });
    const { rerender } = render(
      <AccountMenu
        account={null}
        collapsed={false}
        onAccountChange={vi.fn()}
        onSignOut={vi.fn()}
      />,
    );
    expect(screen.getByRole('button', { name: /—/ })).toBeInTheDocument();
    rerender(
      <AccountMenu
        account={RILEY}
        collapsed={false}
        onAccountChange={vi.fn()}
        onSignOut={vi.fn()}
      />,
    );
    expect(screen.getByRole('button', { name: /Riley Chen/ })).toHaveTextContent('Administrator');
  });

  it('loads the own account when first shown without one', async () => {
    stubService({ 'GET /api/administrators/me': () => jsonAnswer(200, RILEY) });
    const onAccountChange = vi.fn();
    render(
      <AccountMenu
        account={null}
        collapsed={false}
        onAccountChange={onAccountChange}
        onSignOut={vi.fn()}
      />,
    );
    await waitFor(() => expect(onAccountChange).toHaveBeenCalledWith(RILEY));
  });

  it('offers the six items and sign-out, and switches panels through the strip', async () => {
    setAccessToken(tokenWith({ sub: RILEY.id, role: 'Administrator' }));
    stubService({
      'GET /api/audit-events': () =>
        jsonAnswer(200, {
          items: [
            {
              id: 'e1',
              utcTimestamp: '2026-12-15T06:00:00Z',
              eventType: 'AdminLoginSucceeded',
              result: 'Success',
              sourceAddress: '10.0.0.8',
            },
          ],
          totalCount: 1,
          pageSize: 10,
        }),
    });
    const onSignOut = vi.fn();
    const user = userEvent.setup();
    render(
      <AccountMenu
        account={RILEY}
        collapsed={false}
        onAccountChange={vi.fn()}
        onSignOut={onSignOut}
      />,
    );
    await user.click(screen.getByRole('button', { name: /Riley Chen/ }));
    const items = screen.getAllByRole('menuitem').map((item) => item.textContent);
    expect(items).toEqual([
      'View Profile',
      'Account Settings',
      'Change Password',
      'Two-Factor Auth',
      'My Activity',
      'Security Info',
      'Sign Out',
    ]);
    expect(screen.getByText('Active')).toBeInTheDocument();
    expect(screen.getByText('admin@demo.orvaneteam.test')).toBeInTheDocument();

    await user.click(screen.getByRole('menuitem', { name: 'View Profile' }));
    const dialog = await screen.findByRole('dialog', { name: 'View Profile' });
    expect(dialog).toHaveTextContent('Never');
    expect(dialog).toHaveTextContent('Upload photo');
    const strip = screen.getByRole('navigation', { name: 'Account' });
    expect(Array.from(strip.querySelectorAll('button')).map((b) => b.textContent)).toEqual([
      'View',
      'Account',
      'Change',
      'Two-Factor',
      'My',
      'Security',
    ]);
    await user.click(screen.getByRole('button', { name: 'My' }));
    expect(await screen.findByText('Admin Login Succeeded')).toBeInTheDocument();
    expect(screen.getByText('Success · 10.0.0.8')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Security' }));
    await user.click(screen.getByRole('button', { name: 'Terminate This Session' }));
    expect(onSignOut).toHaveBeenCalledTimes(1);
    // Many user steps; the shared machine can be slow.
  }, 20_000);

  it('shows only the picture when collapsed, named by the person', () => {
    render(<AccountMenu account={RILEY} collapsed onAccountChange={vi.fn()} onSignOut={vi.fn()} />);
    const button = screen.getByRole('button', { name: 'Account: Riley Chen' });
    expect(button).toHaveTextContent('RC');
    expect(button).not.toHaveTextContent('Administrator');
  });
});
