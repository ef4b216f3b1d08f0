import {
  allowedPages,
  forgetOwnCapabilities,
  isManager,
  matchingPreset,
  ownCapabilities,
  PAGE_KEYS,
  pagePath,
  roleLabel,
  TABS,
} from './roles';
import { jsonAnswer, stubService } from './testing/fetchStub';
import type { TabAccess } from './wire';

const ADMINISTRATOR_PAGES = [
  'dashboard',
  'live',
  'employees',
  'recordings',
  'screenshots',
  'analytics',
  'logs',
  'policies',
  'orvanedns',
];

describe('allowedPages', () => {
  it.each<[string, string | null, TabAccess[] | null, readonly string[]]>([
    ['a Super Administrator without tab access', 'SuperAdministrator', null, PAGE_KEYS],
    ['an Administrator with empty tab access', 'Administrator', [], ADMINISTRATOR_PAGES],
    [
      'a Read-Only Monitor',
      'ReadOnlyMonitor',
      null,
      ['employees', 'recordings', 'screenshots', 'analytics', 'logs'],
    ],
    [
      'an Administrator without live monitoring',
      'Administrator',
      [{ tab: 'LiveMonitoring', level: 'None' }],
      ADMINISTRATOR_PAGES.filter((page) => page !== 'live'),
    ],
    [
      'a Read-Only Monitor granted settings',
      'ReadOnlyMonitor',
      [{ tab: 'Settings', level: 'ReadWrite' }],
      ['employees', 'recordings', 'screenshots', 'analytics', 'logs'],
    ],
    [
      'a list without Recordings',
      'SuperAdministrator',
      [
        { tab: 'Logs', level: 'ReadOnly' },
        { tab: 'Security', level: 'None' },
      ],
      PAGE_KEYS.filter((page) => page !== 'security'),
    ],
    [
      'pages without a tab stay',
      'SuperAdministrator',
      everyTabNone(),
      ['dashboard', 'messages', 'screenshots', 'orvanedns'],
    ],
    ['an unknown role', 'Auditor', null, []],
    ['no role', null, [{ tab: 'Logs', level: 'ReadWrite' }], []],
  ])('%s', (_case, role, access, pages) => {
    expect(allowedPages(role, access)).toEqual([...pages]);
  });
});

function everyTabNone(): TabAccess[] {
  return TABS.map(({ tab }) => ({ tab, level: 'None' }));
}

describe('role helpers', () => {
  it.each([
    ['SuperAdministrator', true, 'Super Administrator'],
    ['Administrator', true, 'Administrator'],
    ['ReadOnlyMonitor', false, 'Read-Only Monitor'],
    ['Auditor', false, 'Auditor'],
  ])('%s', (role, manager, label) => {
    expect(isManager(role)).toBe(manager);
    expect(roleLabel(role)).toBe(label);
  });

  it('gives each page its path', () => {
    expect(pagePath('dashboard')).toBe('/');
    expect(pagePath('orvanedns')).toBe('/orvanedns');
  });

  it('marks a preset only for its exact members', () => {
    expect(matchingPreset(['OrvaneDnsViewLogs', 'OrvaneDnsView'])?.name).toBe('Viewer');
    expect(matchingPreset(['OrvaneDnsView'])).toBeNull();
    expect(matchingPreset(['OrvaneDnsView', 'OrvaneDnsViewLogs', 'DeleteRecordings'])).toBeNull();
  });
});

describe('own capability cache', () => {
  afterEach(() => {
    forgetOwnCapabilities();
    vi.unstubAllGlobals();
  });

  it('shares one request between uses', async () => {
    const service = stubService({
      'GET /api/administrators/me/capabilities': () =>
        jsonAnswer(200, { capabilities: ['DeleteRecordings'] }),
    });
    const [first, second] = await Promise.all([ownCapabilities(), ownCapabilities()]);
    const third = await ownCapabilities();
    expect([...first]).toEqual(['DeleteRecordings']);
    expect(second).toBe(first);
    expect(third).toBe(first);
    expect(service.requests).toHaveLength(1);
  });

  it('a failure grants nothing and empties the cache for the next use', async () => {
    let fail = true;
    const service = stubService({
      'GET /api/administrators/me/capabilities': () =>
        fail ? jsonAnswer(500, {}) : jsonAnswer(200, { capabilities: ['ManageDataRetention'] }),
    });
    expect((await ownCapabilities()).size).toBe(0);
    fail = false;
    expect([...(await ownCapabilities())]).toEqual(['ManageDataRetention']);
    expect(service.requests).toHaveLength(2);
  });

  it('forgetting asks the service again', async () => {
    const service = stubService({
      'GET /api/administrators/me/capabilities': () => jsonAnswer(200, { capabilities: [] }),
    });
    await ownCapabilities();
    forgetOwnCapabilities();
    await ownCapabilities();
    expect(service.requests).toHaveLength(2);
  });
});
