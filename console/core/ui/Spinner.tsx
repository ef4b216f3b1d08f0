import { classNames } from './Button';

export interface SpinnerProps {
  size?: 'md' | 'lg';
  /** When given, the spinner is announced with this text; otherwise it is decorative. */
  label?: string;
  className?: string;
}

export function Spinner({ size = 'md', label, className }: SpinnerProps) {
  return (
    <span
      className={classNames('spinner', size === 'lg' && 'spinner-lg', className)}
      role={label ? 'status' : undefined}
      aria-label={label}
      aria-hidden={label ? undefined : true}
    />
  );
}
