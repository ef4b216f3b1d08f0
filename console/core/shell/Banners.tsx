import { Banner, Button } from '../ui';
import { useShell, useShellState } from './context';

/** What says when the data on screen cannot be trusted. */
export function Banners() {
  const { session } = useShell();
  const liveStatus = useShellState((state) => state.liveStatus);
  const error = useShellState((state) => state.machinesError);
  const loading = useShellState((state) => state.machinesLoading);

  return (
    <div className="shell-banners">
      {liveStatus === 'reconnecting' && (
        <Banner
          tone="warning"
          title="Reconnecting to live status"
          text="VM states below may be a few seconds behind until this reconnects."
        />
      )}
      {liveStatus === 'down' && (
        <Banner
          tone="error"
          title="Live status updates are not connected"
          text="The states below are from the last successful load and are no longer updating. A VM could have gone offline or started failing since."
          action={
            <Button size="sm" onClick={() => session.reconnect()}>
              Reconnect
            </Button>
          }
        />
      )}
      {error?.code === 'password_change_required' && (
        <Banner
          tone="info"
          title="Password change required"
          text={`${error.message} Open the profile menu at the bottom of the sidebar and choose Change Password.`}
        />
      )}
      {error && error.code !== 'password_change_required' && (
        <Banner
          tone="error"
          title="Could not load virtual machines"
          text={`${error.message} The list below is not showing this estate.`}
          action={
            <Button size="sm" disabled={loading} onClick={() => session.loadMachines()}>
              {loading ? 'Retrying…' : 'Retry'}
            </Button>
          }
        />
      )}
    </div>
  );
}
