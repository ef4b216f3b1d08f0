import { faceForAddress } from './face';

describe('face for an address', () => {
  it.each([
    ['/', '', 'admin'],
    ['/vms', '?view=stream&vmId=1', 'stream'],
    ['/employee', '?view=stream', 'stream'],
    ['/employee', '', 'employee'],
    ['/employee///', '', 'employee'],
    ['/portal/employee/', '', 'employee'],
    ['/employees', '', 'admin'],
    ['/', '?view=employee', 'employee'],
    ['/settings', '?view=other', 'admin'],
  ])('%s%s shows the %s face', (path, search, face) => {
    expect(faceForAddress(path, search)).toBe(face);
  });
});
