import '../testing/domShims';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';

import { emptyAnswer, jsonAnswer, stubService, type StubHandler } from '../testing/fetchStub';
import { passwordChangeErrors, PasswordPanel } from './PasswordPanel';

afterEach(() => vi.unstubAllGlobals());

describe('passwordChangeErrors', () => {
  it.each([
    [
      '',
      'short',
      'other',
      { current: 'Required', next: 'Min 8 characters', confirm: "Passwords don't match" },
    ],
    ['old', 'longenough', 'longenough', {}],
    ['old', '1234567', '1234567', { next: 'Min 8 characters' }],
    ['old', 'longenough', 'longenougH', { confirm: "Passwords don't match" }],
  ])('%j / %j / %j', (current, next, confirm, errors) => {
    expect(passwordChangeErrors(current, next, confirm)).toEqual(errors);
  });
});

async function fill(current: string, next: string, confirm: string) {
  const user = userEvent.setup();
  if (current) await user.type(screen.getByLabelText('CURRENT PASSWORD'), current);
  if (next) await user.type(screen.getByLabelText('NEW PASSWORD'), next);
  if (confirm) await user.type(screen.getByLabelText('CONFIRM PASSWORD'), confirm);
  await user.click(screen.getByRole('button', { name: 'Update Password' }));
  return user;
}

function serve(handler: StubHandler) {
  return stubService({ 'POST /api/auth/change-password': handler });
}

describe('PasswordPanel', () => {
  it('shows every failing check at once and sends nothing; typing clears that field’s message', async () => {
    const service = serve(() => emptyAnswer());
    render(<PasswordPanel />);
    const user = await fill('', 'short', 'other');
    expect(screen.getByText('Required')).toBeInTheDocument();
    expect(screen.getByText("Passwords don't match")).toBeInTheDocument();
    expect(screen.getByLabelText('NEW PASSWORD')).toHaveAttribute('aria-invalid', 'true');
    expect(service.requests).toHaveLength(0);
    await user.type(screen.getByLabelText('CURRENT PASSWORD'), 'x');
    expect(screen.queryByText('Required')).not.toBeInTheDocument();
    expect(screen.getByText("Passwords don't match")).toBeInTheDocument();
  });

  it('places a current-password failure under that field and keeps the values', async () => {
    serve(() => jsonAnswer(400, { message: 'The Current Password is wrong.' }));
    render(<PasswordPanel />);
    await fill('old-pass', 'new-password', 'new-password');
    const current = screen.getByLabelText('CURRENT PASSWORD');
    await waitFor(() => expect(current).toHaveAttribute('aria-invalid', 'true'));
    expect(current).toHaveAccessibleDescription('The Current Password is wrong.');
    expect(screen.getByLabelText('NEW PASSWORD')).toHaveValue('new-password');
  });

  it('shows any other failure under the form', async () => {
    serve(() => jsonAnswer(500, {}));
    render(<PasswordPanel />);
    await fill('old-pass', 'new-password', 'new-password');
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not change password.');
    expect(screen.getByLabelText('CURRENT PASSWORD')).not.toHaveAttribute('aria-invalid');
  });

  it('clears the fields and confirms on success', async () => {
    const service = serve(() => emptyAnswer());
    render(<PasswordPanel />);
    await fill('old-pass', 'new-password', 'new-password');
    expect(await screen.findByText('Password Updated!')).toBeInTheDocument();
    expect(
      screen.getByText(
        'Your password has been changed successfully. All other sessions have been terminated.',
      ),
    ).toBeInTheDocument();
    expect(screen.getByLabelText('CURRENT PASSWORD')).toHaveValue('');
    expect(service.requests[0]?.body).toEqual({
      currentPassword: 'old-pass',
      newPassword: 'new-password',
    });
  });
});
