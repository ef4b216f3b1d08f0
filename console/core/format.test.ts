import { nameList, plural, sizeText } from './format';

describe('sizeText', () => {
  it.each([
    [0, '0 B'],
    [-5, '0 B'],
    [512, '512 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [10 * 1024, '10 KB'],
    [5.25 * 1024 * 1024, '5.3 MB'],
    [3 * 1024 ** 3, '3.0 GB'],
    [2048 * 1024 ** 4, '2048 TB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});

describe('nameList', () => {
  it.each([
    [[], ''],
    [['A'], 'A'],
    [['A', 'B', 'C'], 'A, B, C'],
    [['A', 'B', 'C', 'D'], 'A, B, C and 1 more'],
    [['A', 'B', 'C', 'D', 'E', 'F'], 'A, B, C and 3 more'],
  ])('%j reads %s', (names, text) => {
    expect(nameList(names)).toBe(text);
  });
});

describe('plural', () => {
  it.each([
    [0, 'codes'],
    [1, 'code'],
    [2, 'codes'],
  ])('%d takes %s', (count, word) => {
    expect(plural(count, 'code', 'codes')).toBe(word);
  });
});
