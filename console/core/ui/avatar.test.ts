import { avatarPairIndex, initialsOf } from './avatar';

describe('initialsOf', () => {
  it.each([
    ['Morgan Avery', 'MA'],
    ['riley chen ng', 'RC'],
    ['Sam', 'S'],
    ['  Sam   Patel ', 'SP'],
    ['', '?'],
    [null, '?'],
    ['élodie ørsted', 'ÉØ'],
  ])('%j gives %s', (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });
});

describe('avatarPairIndex', () => {
  it.each([
    // "MA": 77 * 31 + 65 = 2452; 2452 mod 8 = 4
    ['MA', 4],
    // "?": 63 mod 8 = 7
    ['?', 7],
    // "RC": 82 * 31 + 67 = 2609; mod 8 = 1
    ['RC', 1],
  ])('%s uses pair %d', (initials, pair) => {
    expect(avatarPairIndex(initials)).toBe(pair);
  });

  it('reduces to an unsigned 32-bit number on long input', () => {
    // 31^7 overflows 32 bits; the reduced hash must stay within the eight pairs and be stable.
    const long = 'ABCDEFGHIJ';
    let reference = 0n;
    for (const char of long) reference = (reference * 31n + BigInt(char.charCodeAt(0))) % 2n ** 32n;
    expect(avatarPairIndex(long)).toBe(Number(reference % 8n));
  });
});
