import { authenticator } from 'otplib';
import { recoveryCodeHash, type Administrator } from '../accounts/accountStore.js';

const totp = authenticator.clone({ window: 1 });

export function newTotpSecret(): string {
  return totp.generateSecret(20);
}

export function totpMatches(code: string, secret: string): boolean {
  const digits = code.replace(/\s+/g, '');
  if (!/^\d{6}$/.test(digits)) return false;
  try {
    return totp.check(digits, secret);
  } catch {
    return false;
  }
}

export function currentTotp(secret: string): string {
  return totp.generate(secret);
}

/** Accepts an authenticator code, or a recovery code that is then used up. */
export function acceptSecondFactor(admin: Administrator, code: string): boolean {
  if (!admin.totpSecret) return false;
  if (totpMatches(code, admin.totpSecret)) return true;
  const hash = recoveryCodeHash(code);
  const index = admin.recoveryCodeHashes.indexOf(hash);
  if (index < 0) return false;
  admin.recoveryCodeHashes.splice(index, 1);
  return true;
}
