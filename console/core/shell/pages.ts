/** Which page an address names, and where a signed-in administrator lands. */
import { PAGE_KEYS, PAGE_LABELS, pagePath, type PageKey } from '../roles';

export type { PageKey };
export { PAGE_KEYS as NAV_ORDER, pagePath as pathForPage };

export function pageLabel(page: PageKey): string {
  return PAGE_LABELS[page];
}

// OrvaneDNS keeps its own address handling, so an address naming it opens the dashboard.
const ADDRESSABLE: ReadonlySet<string> = new Set(PAGE_KEYS.filter((page) => page !== 'orvanedns'));

export function pageFromPath(pathname: string): PageKey {
  const first = pathname.split('/').find((segment) => segment !== '') ?? '';
  return ADDRESSABLE.has(first) ? (first as PageKey) : 'dashboard';
}

export const SEARCHABLE_PAGES: ReadonlySet<PageKey> = new Set<PageKey>([
  'dashboard',
  'vms',
  'employees',
]);

/** The page to show: the current one if allowed (or nothing is allowed yet), else the first allowed. */
export function landingPage(current: PageKey, allowed: readonly PageKey[]): PageKey {
  if (allowed.length === 0 || allowed.includes(current)) return current;
  return allowed[0] ?? current;
}
