/**
 * Web storage that may refuse access (disabled cookies, private modes, sandboxed frames).
 * A refused read counts as absent and a refused write does nothing.
 */
type Area = 'local' | 'session';

function area(which: Area): Storage {
  return which === 'local' ? window.localStorage : window.sessionStorage;
}

export function readStored(which: Area, key: string): string | null {
  try {
    return area(which).getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(which: Area, key: string, value: string | null): void {
  try {
    if (value === null) area(which).removeItem(key);
    else area(which).setItem(key, value);
  } catch {
    // Storage is optional; the value simply does not persist.
  }
}
