/** Page keys, their paths and navigation labels. */

export type PageKey =
  | 'dashboard'
  | 'live'
  | 'vms'
  | 'employees'
  | 'messages'
  | 'recordings'
  | 'screenshots'
  | 'security'
  | 'logs'
  | 'analytics'
  | 'admins'
  | 'policies'
  | 'orvanedns'
  | 'settings';

/** Navigation items in their fixed order. */
export const NAV_LABELS: ReadonlyArray<readonly [PageKey, string]> = [
  ['dashboard', 'Dashboard'],
  ['live', 'Live Monitoring'],
  ['vms', 'Virtual Machines'],
  ['employees', 'Employees'],
  ['messages', 'Messages'],
  ['recordings', 'Recordings'],
  ['screenshots', 'Screenshots'],
  ['security', 'Security Center'],
  ['logs', 'Activity Logs'],
  ['analytics', 'Analytics'],
  ['admins', 'Administrators'],
  ['policies', 'Policies'],
  ['orvanedns', 'OrvaneDNS'],
  ['settings', 'Settings'],
];

const LABELS = new Map<string, string>(NAV_LABELS);

export function pageLabel(page: PageKey): string {
  return LABELS.get(page) ?? page;
}

// OrvaneDNS keeps its own address handling, so an address naming it opens the dashboard.
const ADDRESSABLE: ReadonlySet<string> = new Set<PageKey>([
  'dashboard',
  'live',
  'vms',
  'employees',
  'messages',
  'recordings',
  'screenshots',
  'security',
  'logs',
  'analytics',
  'admins',
  'policies',
  'settings',
]);

export function pageFromPath(pathname: string): PageKey {
  const first = pathname.split('/').find((segment) => segment !== '') ?? '';
  return ADDRESSABLE.has(first) ? (first as PageKey) : 'dashboard';
}

export function pathForPage(page: PageKey): string {
  return page === 'dashboard' ? '/' : `/${page}`;
}

export const SEARCHABLE_PAGES: ReadonlySet<PageKey> = new Set<PageKey>([
  'dashboard',
  'vms',
  'employees',
]);

/** The page to show: the current one if allowed (or nothing is known yet), else the first allowed. */
export function landingPage(current: PageKey, allowed: readonly string[]): PageKey {
  if (allowed.length === 0 || allowed.includes(current)) return current;
  return allowed[0] as PageKey;
}
