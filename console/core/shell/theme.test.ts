import { applyInitialTheme, toggleTheme } from './theme';

function prefersDark(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: dark && query === '(prefers-color-scheme: dark)',
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  }));
}

describe('colour theme', () => {
  const root = document.documentElement;

  afterEach(() => {
    localStorage.clear();
    vi.unstubAllGlobals();
  });

  it.each([
    ['dark', false, 'dark'],
    ['light', true, 'light'],
    [null, true, 'dark'],
    [null, false, 'light'],
    ['sepia', true, 'dark'],
  ])(
    'stored %j with a dark system preference %j gives %s, applied and stored again',
    (stored, dark, theme) => {
      if (stored) localStorage.setItem('op-theme', stored);
      prefersDark(dark);
      expect(applyInitialTheme()).toBe(theme);
      expect(root.getAttribute('data-theme')).toBe(theme);
      expect(root.classList.contains('dark')).toBe(theme === 'dark');
      expect(localStorage.getItem('op-theme')).toBe(theme);
    },
  );

  it('flips and stores the choice', () => {
    prefersDark(false);
    applyInitialTheme();
    toggleTheme();
    expect(root.classList.contains('dark')).toBe(true);
    expect(localStorage.getItem('op-theme')).toBe('dark');
    toggleTheme();
    expect(root.getAttribute('data-theme')).toBe('light');
    expect(localStorage.getItem('op-theme')).toBe('light');
  });
});
