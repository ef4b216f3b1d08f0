import { createContext, useContext } from 'react';

import type { OwnAccount } from '../wire';
import type { PageKey } from './pages';
import type { ShellState } from './shellState';
import type { SignedInSession } from './signedInSession';
import { useStore, type Store } from './store';

export interface ShellContextValue {
  store: Store<ShellState>;
  session: SignedInSession;
  account: OwnAccount | null;
  narrow: boolean;
  navigate: (page: PageKey) => void;
}

export const ShellContext = createContext<ShellContextValue | null>(null);

export function useShell(): ShellContextValue {
  const value = useContext(ShellContext);
  if (!value) throw new Error('useShell is used outside the shell.');
  return value;
}

/** One slice of the shell state; the caller re-renders only when that slice changes. */
export function useShellState<Slice>(select: (state: ShellState) => Slice): Slice {
  return useStore(useShell().store, select);
}
