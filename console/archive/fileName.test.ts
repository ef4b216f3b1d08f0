import { describe, expect, it } from 'vitest';

import type { PendingItem } from '../core/wire';
import { archiveFileName, sanitiseName } from './fileName';

const localMorning = new Date(2025, 0, 31, 9, 30, 0).toISOString();

function item(overrides: Partial<PendingItem>): PendingItem {
  return {
    key: 'rec_3f9a-77b2-c1d4',
    kind: 'Recording',
    virtualMachineId: 'vm-1',
    employeeName: 'Alice',
    vmName: 'PC-7',
    capturedUtc: localMorning,
    fileExtension: 'mp4',
    downloadPath: '/api/media/x',
    sizeBytes: 1,
    ...overrides,
  };
}

describe('archive file name', () => {
  it.each<[string, Partial<PendingItem>, string]>([
    ['a recording', {}, 'Alice (PC-7)/2025-01-31/Recordings/09-30-00_rec3f9a7.mp4'],
    [
      'a screenshot key with slashes and no extension',
      { kind: 'Screenshot', key: 'vm-1/2025/01/31/shot-0930_ab.cd', fileExtension: '' },
      'Alice (PC-7)/2025-01-31/Screenshots/09-30-00_shot0930.jpg',
    ],
    [
      'a recording without extension',
      { fileExtension: null },
      'Alice (PC-7)/2025-01-31/Recordings/09-30-00_rec3f9a7.mp4',
    ],
    [
      'an extension of only dots',
      { fileExtension: '...' },
      'Alice (PC-7)/2025-01-31/Recordings/09-30-00_rec3f9a7.bin',
    ],
    [
      'forbidden characters in the names',
      { employeeName: 'A<b>:"c"', vmName: 'x/y\\z|?*' },
      'A_b___c_ (x_y_z___)/2025-01-31/Recordings/09-30-00_rec3f9a7.mp4',
    ],
    [
      'a padded employee name',
      { employeeName: '  Bob ', vmName: 'PC-1' },
      'Bob  (PC-1)/2025-01-31/Recordings/09-30-00_rec3f9a7.mp4',
    ],
  ])('names %s', (_label, overrides, expected) => {
    expect(archiveFileName(item(overrides))).toBe(expected);
  });

  it('uses the local date and time of the capture', () => {
    const late = new Date(2024, 11, 31, 23, 59, 58).toISOString();
    expect(archiveFileName(item({ capturedUtc: late }))).toBe(
      'Alice (PC-7)/2024-12-31/Recordings/23-59-58_rec3f9a7.mp4',
    );
  });
});

describe('name sanitising', () => {
  it.each([
    ['only forbidden characters', '<>:"/\\|?*', '_________'],
    ['control characters', 'a\u0000b\u001fc', 'a_b_c'],
    ['only dots', '....', 'Unknown'],
    ['dots and spaces', ' . . ', 'Unknown'],
    ['spaces', '   ', 'Unknown'],
    ['a tab', '\t', '_'],
    ['trailing dots after text', 'Alice..  ', 'Alice'],
    ['a lone surrogate', 'a\uD800b', 'a_b'],
  ])('cleans %s', (_label, text, expected) => {
    expect(sanitiseName(text, 'Unknown')).toBe(expected);
  });

  it('keeps at most 80 UTF-16 units', () => {
    expect(sanitiseName('x'.repeat(100), 'Unknown')).toBe('x'.repeat(80));
  });

  it('does not split a surrogate pair at the limit', () => {
    const name = `${'x'.repeat(79)}😀tail`;
    expect(sanitiseName(name, 'Unknown')).toBe('x'.repeat(79));
    const fits = `${'x'.repeat(78)}😀tail`;
    expect(sanitiseName(fits, 'Unknown')).toBe(`${'x'.repeat(78)}😀`);
  });

  it('does not end on a dot or space exposed by the cut', () => {
    expect(sanitiseName(`${'x'.repeat(78)}. tail`, 'Unknown')).toBe('x'.repeat(78));
  });

  it('stays within the 120 UTF-8 bytes the host accepts per segment', () => {
    expect(sanitiseName('界'.repeat(60), 'Unknown')).toBe('界'.repeat(40));
  });
});
