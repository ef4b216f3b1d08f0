import { browserName, platformName } from './userAgent';

const CHROME =
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.6099.71 Safari/537.36';

describe('browserName', () => {
  it.each([
    ['Edge', `${CHROME} Edg/120.0.2210.61`, 'Edge 120'],
    ['Opera', `${CHROME} OPR/105.0.0.0`, 'Opera 105'],
    [
      'Firefox',
      'Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:121.0) Gecko/20100101 Firefox/121.0',
      'Firefox 121',
    ],
    ['Chrome', CHROME, 'Chrome 120'],
    [
      'Safari',
      'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_2) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Safari/605.1.15',
      'Safari 17',
    ],
    [
      'Qt WebEngine (Chrome inside)',
      `${CHROME.replace('Safari', 'QtWebEngine/6.4.2 Safari')}`,
      'Chrome 120',
    ],
    ['Edg without digits', 'Mozilla/5.0 Edg/ Firefox/99.0', 'Firefox 99'],
    ['Safari without Version', 'Mozilla/5.0 AppleWebKit/605.1.15 Safari/605.1.15', 'Unknown'],
    ['an empty string', '', 'Unknown'],
  ])('%s', (_case, userAgent, name) => {
    expect(browserName(userAgent)).toBe(name);
  });

  it('reads the platform, else Unknown', () => {
    expect(platformName('Linux x86_64')).toBe('Linux x86_64');
    expect(platformName('')).toBe('Unknown');
  });
});
