import { forwardRef, useId, type InputHTMLAttributes, type ReactNode } from 'react';

import { classNames } from './Button';

export interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'children'> {
  label: ReactNode;
  hint?: ReactNode;
  /** Shown under the field and marks it invalid. */
  error?: string | null;
  /** A control inside the field's right edge, e.g. a show-password toggle. */
  trailing?: ReactNode;
  labelClassName?: string;
}

export const TextField = forwardRef<HTMLInputElement, TextFieldProps>(function TextField(
  { label, hint, error, trailing, id, className, labelClassName, type = 'text', ...rest },
  ref,
) {
  const generated = useId();
  const inputId = id ?? `field-${generated}`;
  const hintId = hint ? `${inputId}-hint` : undefined;
  const errorId = error ? `${inputId}-error` : undefined;
  const describedBy = [errorId, hintId].filter(Boolean).join(' ') || undefined;
  return (
    <div className={classNames('field', className)}>
      <label className={classNames('field-label', labelClassName)} htmlFor={inputId}>
        {label}
      </label>
      <div className={classNames('field-control', trailing !== undefined && 'has-trailing')}>
        <input
          ref={ref}
          id={inputId}
          type={type}
          className="input"
          aria-invalid={error ? true : undefined}
          aria-describedby={describedBy}
          {...rest}
        />
        {trailing !== undefined && <div className="field-trailing">{trailing}</div>}
      </div>
      {error && (
        <p id={errorId} className="field-error">
          {error}
        </p>
      )}
      {hint && (
        <p id={hintId} className="field-hint">
          {hint}
        </p>
      )}
    </div>
  );
});
