import { randomBytes } from 'node:crypto';
import type { SsoConnection } from '../../../console/core/wire/index.js';

export interface SsoConnectionSeed extends SsoConnection {
  /** The demo administrator this identity provider signs in. */
  administratorEmail: string;
}

interface PendingSignOn {
  connectionId: string;
  returnUrl: string;
  expiresAt: number;
}

const STATE_LIFETIME_MS = 10 * 60_000;

/** Single sign-on connections and the sign-ons started but not yet finished. */
export class SsoStore {
  private readonly pending = new Map<string, PendingSignOn>();

  constructor(readonly connections: readonly SsoConnectionSeed[]) {}

  connection(id: string): SsoConnectionSeed | undefined {
    return this.connections.find((c) => c.id === id);
  }

  begin(connectionId: string, returnUrl: string): string {
    const state = randomBytes(24).toString('base64url');
    this.pending.set(state, { connectionId, returnUrl, expiresAt: Date.now() + STATE_LIFETIME_MS });
    return state;
  }

  peek(state: string): PendingSignOn | null {
    const entry = this.pending.get(state);
    return entry && entry.expiresAt > Date.now() ? entry : null;
  }

  /** Single use: the state is gone afterwards. */
  take(state: string): PendingSignOn | null {
    const entry = this.peek(state);
    this.pending.delete(state);
    return entry;
  }
}

/** True when `url` is an absolute address on one of the allowed console origins. */
export function isAllowedReturnUrl(url: string, allowedOrigins: readonly string[]): boolean {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (parsed.username || parsed.password) return false;
  // Custom schemes have an opaque `origin`, so compare scheme and host directly.
  return allowedOrigins.includes(`${parsed.protocol}//${parsed.host}`);
}

export function withSsoResult(returnUrl: string, result: 'success' | 'error'): string {
  const url = new URL(returnUrl);
  url.searchParams.set('sso', result);
  return url.toString();
}
