import '../testing/domShims';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';

import { emptyAnswer, jsonAnswer, stubService } from '../testing/fetchStub';
import { codeReady, groupedKey, TwoFactorDialog } from './TwoFactorDialog';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('two-factor helpers', () => {
  it.each([
    ['12345', false],
    ['  12345  ', false],
    ['123456', true],
    ['ABCD-EFGH', true],
  ])('%j can be confirmed: %s', (code, ready) => {
    expect(codeReady(code)).toBe(ready);
  });

  it('groups the key by four', () => {
    expect(groupedKey('JBSWY3DPEHPK3PXP')).toBe('JBSW Y3DP EHPK 3PXP');
    expect(groupedKey('ABCDEF')).toBe('ABCD EF');
  });
});

describe('TwoFactorDialog', () => {
  it('enrols, shows the recovery codes once and copies them', async () => {
    let enabled = false;
    const service = stubService({
      'GET /api/auth/mfa/status': () =>
        jsonAnswer(200, { enabled, recoveryCodesRemaining: enabled ? 2 : 0 }),
      'POST /api/auth/mfa/enroll/begin': () => jsonAnswer(200, { secret: 'JBSWY3DPEHPK3PXP' }),
      'POST /api/auth/mfa/enroll/confirm': () => {
        enabled = true;
        return jsonAnswer(200, { recoveryCodes: ['aaaa-1111', 'bbbb-2222'] });
      },
    });
    const user = userEvent.setup();
    // After the set-up, which installs a clipboard of its own.
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    render(<TwoFactorDialog open onClose={() => undefined} />);

    expect(await screen.findByText('Not enabled')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Enable two-factor authentication' }));
    expect(await screen.findByText('JBSW Y3DP EHPK 3PXP')).toBeInTheDocument();
    const verify = screen.getByRole('button', { name: 'Verify & enable' });
    await user.type(screen.getByLabelText('Verification code'), '12345');
    expect(verify).toBeDisabled();
    await user.type(screen.getByLabelText('Verification code'), '6');
    expect(verify).toBeEnabled();
    await user.click(verify);

    expect(await screen.findByText('Save your recovery codes')).toBeInTheDocument();
    expect(screen.getByLabelText('Recovery codes')).toHaveTextContent('aaaa-1111');
    expect(service.calls('POST', '/api/auth/mfa/enroll/confirm')[0]?.body).toEqual({
      code: '123456',
    });
    await waitFor(() => expect(service.calls('GET', '/api/auth/mfa/status')).toHaveLength(2));
    expect(screen.queryByText('Enabled')).not.toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Copy all' }));
    expect(writeText).toHaveBeenCalledWith('aaaa-1111\nbbbb-2222');
    expect(await screen.findByRole('button', { name: 'Copied' })).toBeInTheDocument();
    await waitFor(
      () => expect(screen.getByRole('button', { name: 'Copy all' })).toBeInTheDocument(),
      {
        timeout: 2500,
      },
    );
  });

  it('an enabled account needs a code to regenerate or disable', async () => {
    let enabled = true;
    const service = stubService({
      'GET /api/auth/mfa/status': () => jsonAnswer(200, { enabled, recoveryCodesRemaining: 1 }),
      'POST /api/auth/mfa/disable': () => {
        enabled = false;
        return emptyAnswer();
      },
    });
    const user = userEvent.setup();
    render(<TwoFactorDialog open onClose={() => undefined} />);
    expect(await screen.findByText('1 recovery code left')).toBeInTheDocument();
    const disable = screen.getByRole('button', { name: 'Disable' });
    expect(disable).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Regenerate recovery codes' })).toBeDisabled();
    await user.type(
      screen.getByLabelText('Current code (from your app or a recovery code)'),
      ' 654321 ',
    );
    await user.click(disable);
    expect(await screen.findByText('Not enabled')).toBeInTheDocument();
    expect(service.calls('POST', '/api/auth/mfa/disable')[0]?.body).toEqual({ code: '654321' });
  });

  it('shows a failed step at the top with the fallback text', async () => {
    stubService({
      'GET /api/auth/mfa/status': () =>
        jsonAnswer(200, { enabled: false, recoveryCodesRemaining: 0 }),
      'POST /api/auth/mfa/enroll/begin': () => jsonAnswer(500, {}),
    });
    const user = userEvent.setup();
    render(<TwoFactorDialog open onClose={() => undefined} />);
    await user.click(
      await screen.findByRole('button', { name: 'Enable two-factor authentication' }),
    );
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not start MFA enrollment.');
  });
});
