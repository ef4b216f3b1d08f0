import type { ReactNode } from 'react';

import { classNames } from './Button';

export type Tone = 'success' | 'info' | 'warning' | 'error' | 'neutral';

export interface PillProps {
  tone?: Tone;
  dot?: boolean;
  children: ReactNode;
  className?: string;
  title?: string;
}

export function Pill({ tone = 'neutral', dot = false, children, className, title }: PillProps) {
  return (
    <span className={classNames('pill', `tone-${tone}`, className)} title={title}>
      {dot && <span className="pill-dot" aria-hidden />}
      {children}
    </span>
  );
}
