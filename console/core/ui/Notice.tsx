import { CircleAlert, CircleCheck, Info, X } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';

import { classNames, IconButton } from './Button';

export type NoticeTone = 'success' | 'info' | 'error';

export interface NoticeState {
  tone: NoticeTone;
  text: string;
}

/** How long a success or information notice stays before it vanishes on its own. */
export const NOTICE_LIFETIME_MS = 6000;

export interface NoticeProps {
  tone: NoticeTone;
  text: string;
  onDismiss: () => void;
  className?: string;
}

const ICONS = { success: CircleCheck, info: Info, error: CircleAlert } as const;

/** A one-line message; success and info vanish after six seconds, an error stays until dismissed. */
export function Notice({ tone, text, onDismiss, className }: NoticeProps) {
  useEffect(() => {
    if (tone === 'error') return;
    const timer = window.setTimeout(onDismiss, NOTICE_LIFETIME_MS);
    return () => window.clearTimeout(timer);
    // The timer restarts only for a new message, not for a new callback identity.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [tone, text]);
  const Icon = ICONS[tone];
  return (
    <div
      className={classNames('notice', `tone-${tone}`, className)}
      role={tone === 'error' ? 'alert' : 'status'}
    >
      <Icon aria-hidden />
      <span className="notice-text">{text}</span>
      {tone === 'error' && (
        <IconButton label="Dismiss" icon={<X aria-hidden />} onClick={onDismiss} tooltip={false} />
      )}
    </div>
  );
}

/** Holds at most one notice; `show` replaces the current one. */
export function useNotice() {
  const [notice, setNotice] = useState<NoticeState | null>(null);
  const show = useCallback((tone: NoticeTone, text: string) => setNotice({ tone, text }), []);
  const clear = useCallback(() => setNotice(null), []);
  const view = notice ? <Notice tone={notice.tone} text={notice.text} onDismiss={clear} /> : null;
  return { notice, show, clear, view };
}
