import { useSyncExternalStore } from 'react';

export type Theme = 'light' | 'dark';

const THEME_KEY = 'op-theme';

let current: Theme = 'light';
const listeners = new Set<() => void>();

function storedTheme(): Theme | null {
  try {
    const value = window.localStorage.getItem(THEME_KEY);
    return value === 'dark' || value === 'light' ? value : null;
  } catch {
    return null;
  }
}

function systemPrefersDark(): boolean {
  try {
    return window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false;
  } catch {
    return false;
  }
}

/** Applies a theme to the document root and remembers it for the next load. */
export function setTheme(theme: Theme): void {
  current = theme;
  const root = document.documentElement;
  root.setAttribute('data-theme', theme);
  root.classList.toggle('dark', theme === 'dark');
  try {
    window.localStorage.setItem(THEME_KEY, theme);
  } catch {
    // Storage may be refused; the theme still applies to this page.
  }
  listeners.forEach((listener) => listener());
}

/** The stored choice, else the system preference, else light. */
export function applyInitialTheme(): Theme {
  const theme = storedTheme() ?? (systemPrefersDark() ? 'dark' : 'light');
  setTheme(theme);
  return theme;
}

export function currentTheme(): Theme {
  return current;
}

export function toggleTheme(): void {
  setTheme(current === 'dark' ? 'light' : 'dark');
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useTheme(): Theme {
  return useSyncExternalStore(subscribe, currentTheme, currentTheme);
}
