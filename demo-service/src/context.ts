import type { AccountStore } from './accounts/accountStore.js';
import type { AuditLog } from './audit/auditLog.js';
import type { RefreshSessions } from './auth/refreshSessions.js';
import type { SignInLimiter } from './auth/signInLimiter.js';
import type { SsoStore } from './auth/ssoStore.js';
import type { TokenIssuer } from './auth/tokens.js';
import type { Fleet } from './fleet/fleet.js';
import type { HubServer } from './hub/hubServer.js';
import type { PresenceFeed } from './hub/presenceFeed.js';
import type { MediaStore } from './media/mediaStore.js';
import type { ServerOptions } from './options.js';

/** Where the service listens, known once it is bound. */
export class ServiceAddress {
  baseUrl = '';

  constructor(readonly secure: boolean) {}

  /** The console origins allowed to call with credentials. */
  allowedOrigins(): string[] {
    if (!this.baseUrl) return ['orvaneteam://app'];
    const url = new URL(this.baseUrl);
    return ['orvaneteam://app', url.origin, `${url.protocol}//localhost:${url.port}`];
  }
}

export interface Outage {
  /** Until this instant the service answers 503. */
  downUntil: number;
}

export interface DemoContext {
  options: ServerOptions;
  address: ServiceAddress;
  accounts: AccountStore;
  refresh: RefreshSessions;
  tokens: TokenIssuer;
  adminLimiter: SignInLimiter;
  employeeLimiter: SignInLimiter;
  audit: AuditLog;
  sso: SsoStore;
  fleet: Fleet;
  media: MediaStore;
  presence: PresenceFeed;
  hub: HubServer;
  outage: Outage;
}
