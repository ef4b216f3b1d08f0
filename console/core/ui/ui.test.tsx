import '../testing/domShims';
import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';

import { ActionConfirmDialog } from './ActionConfirmDialog';
import { Avatar } from './Avatar';
import { Notice } from './Notice';
import { TextField } from './TextField';

describe('Notice', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ['success', 'status'],
    ['info', 'status'],
  ] as const)('%s vanishes after six seconds', (tone, role) => {
    vi.useFakeTimers();
    const dismiss = vi.fn();
    render(<Notice tone={tone} text="Saved." onDismiss={dismiss} />);
    expect(screen.getByRole(role)).toHaveTextContent('Saved.');
    act(() => vi.advanceTimersByTime(5999));
    expect(dismiss).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(dismiss).toHaveBeenCalledTimes(1);
  });

  it('an error stays until dismissed', async () => {
    vi.useFakeTimers();
    const dismiss = vi.fn();
    render(<Notice tone="error" text="Broken." onDismiss={dismiss} />);
    act(() => vi.advanceTimersByTime(60_000));
    expect(dismiss).not.toHaveBeenCalled();
    expect(screen.getByRole('alert')).toHaveTextContent('Broken.');
    vi.useRealTimers();
    await userEvent.setup().click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(dismiss).toHaveBeenCalledTimes(1);
  });
});

describe('TextField', () => {
  it('wires its label, hint and error', () => {
    render(<TextField label="Email address" hint="Work address" error="Required" />);
    const input = screen.getByLabelText('Email address');
    expect(input).toHaveAttribute('aria-invalid', 'true');
    expect(input).toHaveAccessibleDescription('Required Work address');
  });
});

describe('Avatar', () => {
  it('shows the photo, else the initials on their colour pair', () => {
    const { container, rerender } = render(<Avatar name="Morgan Avery" />);
    expect(container.firstChild).toHaveTextContent('MA');
    expect(container.firstChild).toHaveClass('avatar-pair-4');
    rerender(<Avatar name="Morgan Avery" photoUrl="data:image/jpeg;base64,AAAA" />);
    expect(container.querySelector('img')).toHaveAttribute('src', 'data:image/jpeg;base64,AAAA');
  });
});

function Harness({ action }: { action: () => Promise<unknown> }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <span>{open ? 'open' : 'closed'}</span>
      <ActionConfirmDialog
        open={open}
        onOpenChange={setOpen}
        title="Delete recording"
        subject="Alice Martin (VM-01)"
        body="This cannot be undone."
        confirmLabel="Delete"
        busyLabel="Deleting…"
        tone="danger"
        onConfirm={action}
      />
    </>
  );
}

describe('ActionConfirmDialog', () => {
  it('cannot close while running and closes on success', async () => {
    let finish: () => void = () => undefined;
    const action = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const user = userEvent.setup();
    render(<Harness action={action} />);
    expect(screen.getByRole('dialog', { name: 'Delete recording' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Delete' }));
    expect(screen.getByRole('button', { name: 'Deleting…' })).toBeDisabled();
    await user.keyboard('{Escape}');
    expect(screen.getByRole('button', { name: 'Cancel' })).toBeDisabled();
    expect(screen.getByText('open')).toBeInTheDocument();
    await act(async () => finish());
    await waitFor(() => expect(screen.getByText('closed')).toBeInTheDocument());
    expect(action).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['with its text', new Error('Recording is locked.'), 'Recording is locked.'],
    ['without text', new Error(''), 'Action failed.'],
  ])('shows a failure %s inside and stays open', async (_case, failure, text) => {
    const user = userEvent.setup();
    render(<Harness action={() => Promise.reject(failure)} />);
    await user.click(screen.getByRole('button', { name: 'Delete' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(screen.getByText('open')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Delete' })).toBeEnabled();
  });
});
