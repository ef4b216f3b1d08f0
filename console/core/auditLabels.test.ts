import { AUDIT_EVENT_TYPES, auditEventLabel } from './auditLabels';

describe('auditEventLabel', () => {
  it.each([
    ['AdminLoginSucceeded', 'Admin Login Succeeded'],
    ['RecordingsBulkDeleted', 'Recordings Bulk Deleted'],
    ['FullScreenEntered', 'Full-Screen Entered'],
    ['OrvaneDnsPolicyVersioned', 'OrvaneDNS: Policy Version Published'],
    ['TailscaleMismatchDismissed', 'Tailscale Binding Warning Dismissed'],
    ['SomethingNew', 'SomethingNew'],
    [null, '—'],
  ])('%s reads %s', (type, label) => {
    expect(auditEventLabel(type)).toBe(label);
  });

  it('uses the caller’s text for an event without a type', () => {
    expect(auditEventLabel(null, 'Event')).toBe('Event');
  });

  it('knows 68 types, web-filter types between the capability and security ones', () => {
    expect(AUDIT_EVENT_TYPES).toHaveLength(68);
    expect(new Set(AUDIT_EVENT_TYPES).size).toBe(68);
    expect(AUDIT_EVENT_TYPES[40]).toBe('OrvaneDnsGitHubResourceAdded');
    expect(AUDIT_EVENT_TYPES[63]).toBe('OrvaneDnsPolicyUnassigned');
  });
});
