/** Reads loosely typed JSON bodies and query strings without trusting their shape. */
export type Fields = Record<string, unknown>;

export function fields(value: unknown): Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Fields)
    : {};
}

export function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

export function optionalText(source: Fields, name: string): string | undefined {
  const value = source[name];
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** A whole number from a query value, clamped into [min, max]; `fallback` when absent or unreadable. */
export function wholeNumber(value: unknown, fallback: number, min: number, max: number): number {
  const parsed =
    typeof value === 'string' && /^-?\d+$/.test(value.trim())
      ? Number(value)
      : typeof value === 'number'
        ? value
        : NaN;
  if (!Number.isFinite(parsed)) return fallback;
  return Math.min(max, Math.max(min, Math.trunc(parsed)));
}
