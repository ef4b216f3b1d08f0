import { administratorIdOf, roleOf, tokenClaims } from './claims';
import { tokenWith } from './testing/fetchStub';

const ROLE_URI = 'http://schemas.microsoft.com/ws/2008/06/identity/claims/role';
const NAME_ID_URI = 'http://schemas.xmlsoap.org/ws/2005/05/identity/claims/nameidentifier';

describe('token claims', () => {
  it.each([
    ['a plain role', { role: 'Administrator' }, 'Administrator'],
    ['a list role', { role: ['ReadOnlyMonitor', 'Administrator'] }, 'ReadOnlyMonitor'],
    ['a numeric role', { role: 3 }, null],
    ['a list starting with a number', { role: [3, 'Administrator'] }, null],
    ['the long-URI role', { [ROLE_URI]: 'SuperAdministrator' }, 'SuperAdministrator'],
    ['a long-URI list', { [ROLE_URI]: ['Administrator'] }, 'Administrator'],
    ['no role', { sub: 'a' }, null],
  ])('%s', (_case, claims, role) => {
    expect(roleOf(tokenClaims(tokenWith(claims)))).toBe(role);
  });

  it.each([
    ['sub first', { sub: 'one', nameid: 'two', [NAME_ID_URI]: 'three' }, 'one'],
    ['nameid next', { nameid: 'two', [NAME_ID_URI]: 'three' }, 'two'],
    ['the long-URI name identifier last', { [NAME_ID_URI]: 'three' }, 'three'],
    ['a numeric id', { sub: 12 }, null],
    ['none', { role: 'Administrator' }, null],
  ])('administrator id: %s', (_case, claims, id) => {
    expect(administratorIdOf(tokenClaims(tokenWith(claims)))).toBe(id);
  });

  it('reads UTF-8 payloads, with or without padding', () => {
    const token = tokenWith({ sub: 'x', name: 'Zoë Ångström ✓' });
    expect(tokenClaims(token)?.name).toBe('Zoë Ångström ✓');
    const [head, payload, signature] = token.split('.');
    const padded = payload + '='.repeat((4 - ((payload?.length ?? 0) % 4)) % 4);
    expect(tokenClaims(`${head}.${padded}.${signature}`)?.name).toBe('Zoë Ångström ✓');
  });

  it.each([
    ['two pieces', 'abc.def'],
    ['four pieces', 'a.b.c.d'],
    ['not base64', 'a.%%%.c'],
    ['not JSON', `a.${btoa('not json')}.c`],
    ['a JSON array', `a.${btoa('[1,2]')}.c`],
    ['invalid UTF-8', `a.${btoa(String.fromCharCode(0xff, 0xfe))}.c`],
  ])('gives no claims for %s', (_case, token) => {
    expect(tokenClaims(token)).toBeNull();
  });
});
