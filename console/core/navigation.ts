/** Whole-window navigation, kept behind one object so that tests can observe it. */
export const windowNavigation = {
  assign(url: string): void {
    window.location.assign(url);
  },
};

/** Removes one query key from the address without adding a history entry. */
export function removeQueryKey(key: string): void {
  const url = new URL(window.location.href);
  if (!url.searchParams.has(key)) return;
  url.searchParams.delete(key);
  window.history.replaceState(window.history.state, '', url.pathname + url.search + url.hash);
}
