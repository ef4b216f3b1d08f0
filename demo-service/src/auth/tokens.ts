import { randomBytes } from 'node:crypto';
import { jwtVerify, SignJWT } from 'jose';
import type { Administrator, Employee } from '../accounts/accountStore.js';

export const ACCESS_TOKEN_SECONDS = 15 * 60;
const ISSUER = 'orvaneteam-demo-service';

export type TokenKind = 'admin' | 'employee';

export interface AccessClaims {
  sub: string;
  role: string;
  email: string;
  kind: TokenKind;
  /** The sign-in session the token belongs to (administrators only). */
  sid: string | null;
}

/** Signs and checks the service's short-lived access tokens (HS256). */
export class TokenIssuer {
  private key: Uint8Array;

  constructor(secret: string | null) {
    this.key = secret ? new TextEncoder().encode(secret) : new Uint8Array(randomBytes(32));
  }

  /** Signs with a new random key from now on, so every token issued so far stops working. */
  invalidateAll(): void {
    this.key = new Uint8Array(randomBytes(32));
  }

  administratorToken(admin: Administrator, sessionId: string): Promise<string> {
    return this.sign({
      sub: admin.id,
      role: admin.role,
      email: admin.email,
      kind: 'admin',
      sid: sessionId,
    });
  }

  employeeToken(employee: Employee): Promise<string> {
    return this.sign({
      sub: employee.id,
      role: 'Employee',
      email: employee.email,
      kind: 'employee',
      sid: null,
    });
  }

  private sign(claims: AccessClaims): Promise<string> {
    const { sub, ...rest } = claims;
    return new SignJWT({ ...rest })
      .setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
      .setSubject(sub)
      .setIssuer(ISSUER)
      .setIssuedAt()
      .setExpirationTime(`${ACCESS_TOKEN_SECONDS}s`)
      .sign(this.key);
  }

  /** The claims of a valid, unexpired token; null for anything else. */
  async verify(token: string): Promise<AccessClaims | null> {
    try {
      const { payload } = await jwtVerify(token, this.key, {
        issuer: ISSUER,
        algorithms: ['HS256'],
      });
      const { sub, role, email, kind, sid } = payload;
      if (typeof sub !== 'string' || typeof role !== 'string' || typeof email !== 'string')
        return null;
      if (kind !== 'admin' && kind !== 'employee') return null;
      return { sub, role, email, kind, sid: typeof sid === 'string' ? sid : null };
    } catch {
      return null;
    }
  }
}
