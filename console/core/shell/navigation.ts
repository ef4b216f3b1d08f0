import { useCallback, useEffect } from 'react';

import { pageFromPath, pathForPage, type PageKey } from './pages';
import type { ShellState } from './shellState';
import type { Store } from './store';

function addressFor(page: PageKey): string {
  return `${pathForPage(page)}${window.location.search}${window.location.hash}`;
}

/**
 * Keeps the address and the current page in step: choosing a page pushes a history entry, any
 * other change of page replaces the address, and back/forward set the page from the address.
 */
export function useAddressNavigation(store: Store<ShellState>): (page: PageKey) => void {
  useEffect(() => {
    const showPage = () => {
      const path = pathForPage(store.get().page);
      if (window.location.pathname !== path)
        window.history.replaceState(window.history.state, '', addressFor(store.get().page));
    };
    showPage();
    const unsubscribe = store.subscribe(showPage);
    const onPopState = () =>
      store.set({ page: pageFromPath(window.location.pathname), search: '', navOpen: false });
    window.addEventListener('popstate', onPopState);
    return () => {
      unsubscribe();
      window.removeEventListener('popstate', onPopState);
    };
  }, [store]);

  return useCallback(
    (page: PageKey) => {
      if (window.location.pathname !== pathForPage(page))
        window.history.pushState(null, '', addressFor(page));
      store.set({ page, search: '', navOpen: false });
    },
    [store],
  );
}
