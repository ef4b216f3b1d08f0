import { useSyncExternalStore } from 'react';

/** A small observable state container; components subscribe to the slices they show. */
export class Store<State extends object> {
  private listeners = new Set<() => void>();

  constructor(private state: State) {}

  get = (): State => this.state;

  set(change: Partial<State> | ((state: State) => Partial<State>)): void {
    const partial = typeof change === 'function' ? change(this.state) : change;
    let changed = false;
    for (const key of Object.keys(partial) as (keyof State)[]) {
      if (!Object.is(partial[key], this.state[key])) changed = true;
    }
    if (!changed) return;
    this.state = { ...this.state, ...partial };
    this.listeners.forEach((listener) => listener());
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

/** Re-renders only when the selected value changes; select fields, not new objects. */
export function useStore<State extends object, Slice>(
  store: Store<State>,
  select: (state: State) => Slice,
): Slice {
  return useSyncExternalStore(
    store.subscribe,
    () => select(store.get()),
    () => select(store.get()),
  );
}
