import { landingPage, pageFromPath, pathForPage } from './pages';

describe('page addresses', () => {
  it.each([
    ['/', 'dashboard'],
    ['/settings', 'settings'],
    ['/vms/123', 'vms'],
    ['/logs/', 'logs'],
    ['/orvanedns', 'dashboard'],
    ['/index.html', 'dashboard'],
    ['/nowhere', 'dashboard'],
  ])('%s opens %s', (path, page) => {
    expect(pageFromPath(path)).toBe(page);
  });

  it('gives the dashboard the root path and every other page its key', () => {
    expect(pathForPage('dashboard')).toBe('/');
    expect(pathForPage('screenshots')).toBe('/screenshots');
  });

  it('keeps an allowed page, moves to the first allowed one otherwise, and waits while none is known', () => {
    expect(landingPage('logs', ['employees', 'logs'])).toBe('logs');
    expect(landingPage('dashboard', ['employees', 'logs'])).toBe('employees');
    expect(landingPage('settings', [])).toBe('settings');
  });
});
