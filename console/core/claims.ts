/** Reading the access token's claims; no signature or expiry check, the service enforces rights. */

const ROLE_URI = 'http://schemas.microsoft.com/ws/2008/06/identity/claims/role';
const NAME_IDENTIFIER_URI = 'http://schemas.xmlsoap.org/ws/2005/05/identity/claims/nameidentifier';

export type Claims = Record<string, unknown>;

export function tokenClaims(token: string): Claims | null {
  const pieces = token.split('.');
  if (pieces.length !== 3) return null;
  try {
    const base64 = (pieces[1] ?? '').replace(/-/g, '+').replace(/_/g, '/');
    const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
    const binary = atob(padded);
    const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
    const value: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
    return value !== null && typeof value === 'object' && !Array.isArray(value)
      ? (value as Claims)
      : null;
  } catch {
    return null;
  }
}

function firstPresent(claims: Claims, names: readonly string[]): unknown {
  for (const name of names) {
    const value = claims[name];
    if (value !== undefined && value !== null) return value;
  }
  return undefined;
}

/** `role`, else the long-URI role claim; a list gives its first element; only a string counts. */
export function roleOf(claims: Claims | null): string | null {
  if (!claims) return null;
  let value = firstPresent(claims, ['role', ROLE_URI]);
  if (Array.isArray(value)) value = value[0];
  return typeof value === 'string' ? value : null;
}

/** `sub`, else `nameid`, else the long-URI name identifier; only a string counts. */
export function administratorIdOf(claims: Claims | null): string | null {
  if (!claims) return null;
  const value = firstPresent(claims, ['sub', 'nameid', NAME_IDENTIFIER_URI]);
  return typeof value === 'string' ? value : null;
}
