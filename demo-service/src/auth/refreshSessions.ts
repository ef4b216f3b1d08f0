import { createHash, randomBytes } from 'node:crypto';

export const REFRESH_COOKIE = 'orvane_refresh';
export const REFRESH_SECONDS = 7 * 24 * 60 * 60;

interface RefreshEntry {
  accountId: string;
  sessionId: string;
  expiresAt: number;
}

export interface Issued {
  token: string;
  sessionId: string;
  accountId: string;
}

function digest(token: string): string {
  return createHash('sha256').update(token).digest('hex');
}

/**
 * Refresh credentials of administrator sessions. Only digests are kept; every use rotates the
 * credential, so a copied cookie stops working once the owner refreshes.
 */
export class RefreshSessions {
  private readonly entries = new Map<string, RefreshEntry>();

  issue(accountId: string, sessionId: string = randomBytes(12).toString('base64url')): Issued {
    const token = randomBytes(32).toString('base64url');
    this.entries.set(digest(token), {
      accountId,
      sessionId,
      expiresAt: Date.now() + REFRESH_SECONDS * 1000,
    });
    return { token, sessionId, accountId };
  }

  /** Exchanges a credential for a new one of the same session; null when unknown or expired. */
  rotate(token: string): Issued | null {
    const key = digest(token);
    const entry = this.entries.get(key);
    if (!entry) return null;
    this.entries.delete(key);
    if (entry.expiresAt <= Date.now()) return null;
    return this.issue(entry.accountId, entry.sessionId);
  }

  /** The account a valid credential belongs to, without using it up. */
  owner(token: string): string | null {
    const entry = this.entries.get(digest(token));
    return entry && entry.expiresAt > Date.now() ? entry.accountId : null;
  }

  revoke(token: string): void {
    this.entries.delete(digest(token));
  }

  /** Ends every session of the account except `keepSessionId`; answers how many ended. */
  revokeAccount(accountId: string, keepSessionId: string | null = null): number {
    let count = 0;
    for (const [key, entry] of this.entries) {
      if (entry.accountId === accountId && entry.sessionId !== keepSessionId) {
        this.entries.delete(key);
        count += 1;
      }
    }
    return count;
  }

  activeCount(accountId: string): number {
    return [...this.entries.values()].filter((e) => e.accountId === accountId).length;
  }
}
