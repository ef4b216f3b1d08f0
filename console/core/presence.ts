/** The presence connection: machine status, break and Tailscale-mismatch events from the hub. */
import type { HubConnection } from '@microsoft/signalr';

import { getAccessToken } from './api';
import { serviceBaseUrl } from './config';
import type { BreakChangedEvent, VmStatusChangedEvent, VmTailscaleMismatchEvent } from './wire';

export type LiveStatus = 'connecting' | 'live' | 'reconnecting' | 'down';

export const HUB_PATH = '/hubs/monitor';
export const RECONNECT_DELAYS_MS = [0, 2000, 10000, 30000];
export const KEEP_ALIVE_MS = 15000;
export const SERVER_TIMEOUT_MS = 30000;

type SignalR = typeof import('@microsoft/signalr');

let signalR: Promise<SignalR> | null = null;

// The protocol client is a chunk of its own, fetched the first time a hub connection is needed.
function loadSignalR(): Promise<SignalR> {
  signalR ??= import('@microsoft/signalr').catch((error: unknown) => {
    signalR = null;
    throw error;
  });
  return signalR;
}

/** A hub connection with the shared settings; the token is read afresh at every connect. */
export async function buildHubConnection(): Promise<HubConnection> {
  const { HubConnectionBuilder, LogLevel } = await loadSignalR();
  const connection = new HubConnectionBuilder()
    .withUrl(`${serviceBaseUrl()}${HUB_PATH}`, { accessTokenFactory: () => getAccessToken() ?? '' })
    .withAutomaticReconnect(RECONNECT_DELAYS_MS)
    .configureLogging(LogLevel.None)
    .build();
  connection.keepAliveIntervalInMilliseconds = KEEP_ALIVE_MS;
  connection.serverTimeoutInMilliseconds = SERVER_TIMEOUT_MS;
  return connection;
}

export interface PresenceHandlers {
  onVmStatusChanged: (event: VmStatusChangedEvent) => void;
  onBreakChanged?: (event: BreakChangedEvent) => void;
  onVmTailscaleMismatch?: (event: VmTailscaleMismatchEvent) => void;
  onLiveStatus: (status: LiveStatus) => void;
  /** The connection came back after a drop: events may have been missed meanwhile. */
  onReconnected: () => void;
}

export interface PresenceFeed {
  stop(): void;
}

/**
 * Opens the presence connection and reports its live status. After `stop()` nothing more is
 * reported, so a feed that was replaced never marks its successor as down.
 */
export function openPresenceFeed(handlers: PresenceHandlers): PresenceFeed {
  let stopped = false;
  let connection: HubConnection | null = null;

  const stopConnection = (target: HubConnection) => {
    target.stop().catch(() => undefined);
  };

  handlers.onLiveStatus('connecting');
  void (async () => {
    try {
      const built = await buildHubConnection();
      if (stopped) return;
      connection = built;
      built.on('VmStatusChanged', (event: VmStatusChangedEvent) => {
        if (!stopped) handlers.onVmStatusChanged(event);
      });
      const { onBreakChanged, onVmTailscaleMismatch } = handlers;
      if (onBreakChanged) {
        built.on('BreakChanged', (event: BreakChangedEvent) => {
          if (!stopped) onBreakChanged(event);
        });
      }
      if (onVmTailscaleMismatch) {
        built.on('VmTailscaleMismatch', (event: VmTailscaleMismatchEvent) => {
          if (!stopped) onVmTailscaleMismatch(event);
        });
      }
      built.onreconnecting(() => {
        if (!stopped) handlers.onLiveStatus('reconnecting');
      });
      built.onreconnected(() => {
        if (stopped) return;
        handlers.onLiveStatus('live');
        handlers.onReconnected();
      });
      built.onclose(() => {
        if (!stopped) handlers.onLiveStatus('down');
      });
      await built.start();
      if (stopped) {
        stopConnection(built);
        return;
      }
      handlers.onLiveStatus('live');
    } catch {
      if (!stopped) handlers.onLiveStatus('down');
    }
  })();

  return {
    stop() {
      if (stopped) return;
      stopped = true;
      if (connection) stopConnection(connection);
    },
  };
}
