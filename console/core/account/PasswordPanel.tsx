import { CircleCheck } from 'lucide-react';
import { useState, type FormEvent } from 'react';

import { Button, TextField } from '../ui';
import { changePassword } from './accountCalls';

interface FieldErrors {
  current?: string;
  next?: string;
  confirm?: string;
}

/** All three checks run together; only the length of the new password is tested here. */
export function passwordChangeErrors(current: string, next: string, confirm: string): FieldErrors {
  const errors: FieldErrors = {};
  if (current === '') errors.current = 'Required';
  if (next.length < 8) errors.next = 'Min 8 characters';
  if (next !== confirm) errors.confirm = "Passwords don't match";
  return errors;
}

const REQUIREMENTS = ['At least 8 characters', 'One uppercase letter', 'One number or symbol'];

export function PasswordPanel() {
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [confirm, setConfirm] = useState('');
  const [errors, setErrors] = useState<FieldErrors>({});
  const [formError, setFormError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const found = passwordChangeErrors(current, next, confirm);
    setErrors(found);
    setFormError(null);
    if (Object.keys(found).length > 0) return;
    setBusy(true);
    try {
      await changePassword(current, next);
      setCurrent('');
      setNext('');
      setConfirm('');
      setDone(true);
    } catch (failure) {
      const text = failure instanceof Error ? failure.message : 'Could not change password.';
      if (/current password/i.test(text)) setErrors({ current: text });
      else setFormError(text);
    } finally {
      setBusy(false);
    }
  };

  const edit = (field: keyof FieldErrors, setter: (value: string) => void) => (value: string) => {
    setter(value);
    setDone(false);
    setErrors((previous) => ({ ...previous, [field]: undefined }));
  };

  return (
    <form className="stack" onSubmit={(event) => void submit(event)} noValidate>
      <h3 className="section-label">UPDATE PASSWORD</h3>
      {done && (
        <div className="notice tone-success" role="status">
          <CircleCheck aria-hidden />
          <div className="notice-text">
            <strong>Password Updated!</strong>
            <div>
              Your password has been changed successfully. All other sessions have been terminated.
            </div>
          </div>
        </div>
      )}
      <TextField
        label="CURRENT PASSWORD"
        labelClassName="section-label"
        type="password"
        autoComplete="current-password"
        placeholder="Enter current password"
        value={current}
        error={errors.current}
        onChange={(event) => edit('current', setCurrent)(event.target.value)}
      />
      <TextField
        label="NEW PASSWORD"
        labelClassName="section-label"
        type="password"
        autoComplete="new-password"
        placeholder="Min 8 characters"
        value={next}
        error={errors.next}
        onChange={(event) => edit('next', setNext)(event.target.value)}
      />
      <TextField
        label="CONFIRM PASSWORD"
        labelClassName="section-label"
        type="password"
        autoComplete="new-password"
        placeholder="Repeat new password"
        value={confirm}
        error={errors.confirm}
        onChange={(event) => edit('confirm', setConfirm)(event.target.value)}
      />
      <div className="requirements">
        <h4 className="section-label">PASSWORD REQUIREMENTS</h4>
        <ul>
          {REQUIREMENTS.map((requirement) => (
            <li key={requirement}>{requirement}</li>
          ))}
        </ul>
      </div>
      {formError && (
        <div className="notice tone-error" role="alert">
          <span className="notice-text">{formError}</span>
        </div>
      )}
      <div>
        <Button type="submit" variant="primary" busy={busy}>
          {busy ? 'Updating…' : 'Update Password'}
        </Button>
      </div>
    </form>
  );
}
