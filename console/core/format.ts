const SIZE_UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/** Bytes as "0 B", "512 B", "1.5 KB", "12 MB", … (binary multiples). */
export function sizeText(bytes: number): string {
  if (!(bytes > 0)) return '0 B';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const whole = value >= 10 || unit === 0;
  const number = whole ? String(Math.round(value)) : value.toFixed(1);
  return `${number} ${SIZE_UNITS[unit]}`;
}

/** The first three names joined by ", ", then " and <m> more" for the rest. */
export function nameList(names: readonly string[]): string {
  const shown = names.slice(0, 3).join(', ');
  const rest = names.length - 3;
  return rest > 0 ? `${shown} and ${rest} more` : shown;
}

/** The singular for exactly 1, the plural otherwise. */
export function plural(count: number, singular: string, pluralForm: string): string {
  return count === 1 ? singular : pluralForm;
}
