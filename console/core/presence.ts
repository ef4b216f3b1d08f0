/** The presence connection: machine status, break and Tailscale-mismatch events from the hub. */

export type LiveStatus = 'connecting' | 'live' | 'reconnecting' | 'down';
