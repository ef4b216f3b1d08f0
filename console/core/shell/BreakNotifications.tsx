import { Coffee, X } from 'lucide-react';

import { classNames } from '../ui';
import { useShell, useShellState } from './context';

export function BreakNotifications() {
  const { session } = useShell();
  const notifications = useShellState((state) => state.notifications);
  return (
    <section className="break-notifications" aria-live="polite" aria-label="Break notifications">
      {notifications.map((notification) => (
        <div
          key={notification.number}
          className={classNames(
            'break-notification',
            notification.kind === 'overstay' ? 'tone-error' : 'tone-info',
          )}
        >
          <Coffee size={18} aria-hidden />
          <div className="break-notification-text">
            <p className="break-notification-title">{notification.title}</p>
            <p>{notification.body}</p>
          </div>
          <button
            type="button"
            className="icon-btn icon-btn-sm"
            aria-label="Dismiss notification"
            onClick={() => session.breaks.dismiss(notification.number)}
          >
            <X size={14} aria-hidden />
          </button>
        </div>
      ))}
    </section>
  );
}
