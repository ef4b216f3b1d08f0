import {
  Bell,
  CameraOff,
  CircleAlert,
  Coffee,
  FileArchive,
  Fingerprint,
  Lock,
  Package,
  RadioTower,
  ShieldAlert,
  TriangleAlert,
  WifiOff,
  Wrench,
  type LucideIcon,
} from 'lucide-react';
import { Popover } from 'radix-ui';

import type { AlertKind, FleetAlert } from '../../fleet/alerts';
import { plural } from '../format';
import { Spinner, Tooltip } from '../ui';
import { useShellState } from './context';

const MARKS: Readonly<Record<AlertKind, LucideIcon>> = {
  tamperLockout: Lock,
  tailscaleMismatch: ShieldAlert,
  installPending: Package,
  fileTransferPending: FileArchive,
  maintenanceMode: Wrench,
  tailscaleUnverified: Fingerprint,
  breakOverstay: Coffee,
  breakActive: Coffee,
  liveStatusDown: RadioTower,
  captureFailed: CameraOff,
  vmError: CircleAlert,
  vmSilent: WifiOff,
  agentUpdate: TriangleAlert,
};

const FOOT =
  'The current state of the machines on this page. The product has no alert history yet, so nothing here is a record of something already dealt with.';

export function NotificationsBell({ alerts }: { alerts: readonly FleetAlert[] }) {
  const count = alerts.length;
  const tooltip =
    count === 0 ? 'Notifications' : `${count} ${plural(count, 'notification', 'notifications')}`;
  return (
    <Popover.Root>
      <Tooltip content={tooltip} side="bottom">
        <Popover.Trigger asChild>
          <button type="button" className="icon-btn topbar-bell" aria-label={tooltip}>
            <Bell size={18} aria-hidden />
            {count > 0 && (
              <span className="bell-badge" aria-hidden>
                {count > 99 ? '99+' : count}
              </span>
            )}
          </button>
        </Popover.Trigger>
      </Tooltip>
      <Popover.Portal>
        <Popover.Content
          className="bell-panel"
          align="end"
          sideOffset={8}
          aria-label="Notifications"
        >
          <div className="bell-panel-head">
            <span className="bell-panel-title">Notifications</span>
            <span className="bell-panel-count">{count}</span>
          </div>
          <div className="bell-panel-body">
            <PanelBody alerts={alerts} />
          </div>
          <p className="bell-panel-foot">{FOOT}</p>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}

function PanelBody({ alerts }: { alerts: readonly FleetAlert[] }) {
  const error = useShellState((state) => state.machinesError);
  const loading = useShellState((state) => state.machinesLoading);
  const machineCount = useShellState((state) => state.machines.length);

  if (error) {
    return (
      <div className="bell-empty tone-text-error">
        <p className="bell-empty-title">Could not check for problems</p>
        <p>{error.message}</p>
        <p className="subtle">This is not the same as there being none.</p>
      </div>
    );
  }
  if (loading && machineCount === 0) {
    return (
      <div className="bell-empty">
        <Spinner />
        <p className="bell-empty-title">Checking the estate…</p>
      </div>
    );
  }
  if (alerts.length === 0) {
    return (
      <div className="bell-empty">
        <p className="bell-empty-title">Nothing to report</p>
        <p className="subtle">
          {machineCount} {plural(machineCount, 'machine', 'machines')} checked · no one on break.
        </p>
      </div>
    );
  }
  return (
    <ul className="bell-list">
      {alerts.map((alert) => {
        const Mark = MARKS[alert.kind];
        return (
          <li key={alert.kind} className={`bell-alert severity-${alert.severity}`}>
            <span className="bell-alert-mark" aria-hidden>
              <Mark size={16} />
            </span>
            <div>
              <p className="bell-alert-title">{alert.title}</p>
              <p className="bell-alert-body">{alert.body}</p>
            </div>
          </li>
        );
      })}
    </ul>
  );
}
