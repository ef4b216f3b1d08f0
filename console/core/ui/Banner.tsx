import { CircleAlert, CircleCheck, Info, TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';

import { classNames } from './Button';
import type { Tone } from './Pill';

export interface BannerProps {
  tone?: Tone;
  title: ReactNode;
  text?: ReactNode;
  action?: ReactNode;
  className?: string;
}

const ICONS = {
  success: CircleCheck,
  info: Info,
  warning: TriangleAlert,
  error: CircleAlert,
  neutral: Info,
} as const;

export function Banner({ tone = 'info', title, text, action, className }: BannerProps) {
  const Icon = ICONS[tone];
  return (
    <div
      className={classNames('banner', `tone-${tone}`, className)}
      role={tone === 'error' || tone === 'warning' ? 'alert' : 'status'}
    >
      <Icon aria-hidden />
      <div className="banner-body">
        <div className="banner-title">{title}</div>
        {text && <div className="banner-text">{text}</div>}
      </div>
      {action}
    </div>
  );
}
