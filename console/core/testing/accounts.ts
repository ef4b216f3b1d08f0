import type { OwnAccount } from '../wire';

/** The signed-in administrator the console's tests use. */
export const RILEY: OwnAccount = {
  id: 'admin-1',
  displayName: 'Riley Chen',
  email: 'admin@demo.orvaneteam.test',
  role: 'Administrator',
  status: 'Active',
  avatarUrl: null,
  lastLoginUtc: null,
  createdUtc: '2026-01-01T00:00:00Z',
};
