/**
 * The one place that touches the host's injected bridge object. It is loaded on demand so the
 * build emits it as its own small `vendor` chunk, next to the console's main script.
 */

/** JSON arguments, or a raw body (a Blob travels to the host without a copy in the page). */
export type BridgePayload = Record<string, unknown> | Uint8Array | Blob;

export interface BridgeOptions {
  headers?: Record<string, string>;
}

export interface OrvaneBridge {
  invoke(command: string, payload?: BridgePayload, options?: BridgeOptions): Promise<unknown>;
}

declare global {
  interface Window {
    __orvaneBridge?: OrvaneBridge;
    orvaneBridge?: OrvaneBridge;
  }
}

/** The host's bridge object, under either of the two names the host injects. */
export function hostBridge(): OrvaneBridge | null {
  if (typeof window === 'undefined') return null;
  return window.__orvaneBridge ?? window.orvaneBridge ?? null;
}

export function invokeBridge(
  command: string,
  payload?: BridgePayload,
  options?: BridgeOptions,
): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge) return Promise.reject(new Error('the desktop bridge is not available'));
  return bridge.invoke(command, payload, options);
}
