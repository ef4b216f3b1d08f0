export type AccountItem =
  'profile' | 'settings' | 'password' | 'twoFactor' | 'activity' | 'security';

export const ACCOUNT_ITEMS: readonly { item: AccountItem; label: string }[] = [
  { item: 'profile', label: 'View Profile' },
  { item: 'settings', label: 'Account Settings' },
  { item: 'password', label: 'Change Password' },
  { item: 'twoFactor', label: 'Two-Factor Auth' },
  { item: 'activity', label: 'My Activity' },
  { item: 'security', label: 'Security Info' },
];

/** The strip in the account dialog names each item by its first word. */
export function stripLabel(label: string): string {
  return label.split(' ')[0] ?? label;
}

const NOT_AVAILABLE = 'Not available';

export function localDateTime(utc: string | null | undefined, missing = NOT_AVAILABLE): string {
  if (!utc) return missing;
  const date = new Date(utc);
  return Number.isNaN(date.getTime()) ? missing : date.toLocaleString();
}

export function localDate(utc: string | null | undefined): string {
  if (!utc) return NOT_AVAILABLE;
  const date = new Date(utc);
  return Number.isNaN(date.getTime()) ? NOT_AVAILABLE : date.toLocaleDateString();
}

export function orNotAvailable(value: string | null | undefined): string {
  return value ? value : NOT_AVAILABLE;
}
