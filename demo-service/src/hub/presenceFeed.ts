import type {
  BreakChangedEvent,
  VmStatusChangedEvent,
  VmTailscaleMismatchEvent,
} from '../../../console/core/wire/index.js';

export interface PresenceEvents {
  VmStatusChanged: VmStatusChangedEvent;
  BreakChanged: BreakChangedEvent;
  VmTailscaleMismatch: VmTailscaleMismatchEvent;
}

export type PresenceTarget = keyof PresenceEvents;
export const PRESENCE_TARGETS: readonly PresenceTarget[] = [
  'VmStatusChanged',
  'BreakChanged',
  'VmTailscaleMismatch',
];

export type PresenceListener = (target: string, payload: unknown) => void;

/** State changes that administrators' presence connections hear about. */
export class PresenceFeed {
  private readonly listeners = new Set<PresenceListener>();

  subscribe(listener: PresenceListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  publish<T extends PresenceTarget>(target: T, payload: PresenceEvents[T]): void {
    this.publishRaw(target, payload);
  }

  /** Any event name and payload; used by test control to send what the service would not. */
  publishRaw(target: string, payload: unknown): void {
    for (const listener of this.listeners) listener(target, payload);
  }
}
