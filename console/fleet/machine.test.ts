import { identityWarning, IDENTITY_WARNINGS } from './identity';
import { employeeInitials, lastSeenText, machineFromItem, mismatchFromItem } from './machine';
import type { VmItem } from '../core/wire';
import { machine, vmItem } from './testing';

describe('machine from item', () => {
  it('maps the item field by field with the fixed placeholders', () => {
    const record = machineFromItem(
      vmItem({
        status: 'UpdateRequired',
        captureState: 'CaptureFailed',
        captureDetail: 'no display',
        cpuPercent: 12.5,
        memoryPercent: null,
        lastSeenUtc: null,
        enrollmentState: 'Enrolled',
        reportedTailscaleAddresses: '100.64.0.1, 100.64.0.9',
      }),
    );
    expect(record).toEqual({
      id: 'vm-1',
      employee: 'Alice Martin',
      initials: 'AM',
      dept: 'Finance',
      email: '—',
      vm: 'FIN-01',
      vmId: 'VM-0001',
      ip: '100.64.0.1',
      os: 'Windows 11',
      agent: '1.1.61',
      status: 'updateRequired',
      captureState: 'CaptureFailed',
      captureDetail: 'no display',
      cpu: 12.5,
      ram: null,
      net: null,
      netLabel: '—',
      lastSeen: 'Never',
      hb: '—',
      displays: [],
      enrollmentState: 'Enrolled',
      tailscaleVerifiedUtc: null,
      reportedTailscaleAddresses: '100.64.0.1, 100.64.0.9',
      tailscaleMismatch: null,
    });
  });

  it('renders last seen in the local date-and-time form', () => {
    const instant = '2026-03-04T05:06:07Z';
    expect(lastSeenText(instant)).toBe(new Date(instant).toLocaleString());
    expect(lastSeenText('not a date')).toBe('Never');
  });

  it.each([
    ['Alice Martin', 'AM'],
    ['  bob  ', 'B'],
    ['jean claude van damme', 'JC'],
    ['', '?'],
    ['   ', '?'],
  ])('initials of %j are %j', (name, initials) => {
    expect(employeeInitials(name)).toBe(initials);
  });
});

describe('Tailscale mismatch record', () => {
  it('exists only with a mismatch time and normalises the other fields', () => {
    expect(mismatchFromItem({ id: 'x', mismatchedTailscaleVerdict: 'Mismatch' })).toBeNull();
    expect(
      mismatchFromItem({
        id: 'x',
        mismatchedTailscaleUtc: '2026-01-01T00:00:00Z',
        mismatchedTailscaleVerdict: 'Odd',
      }),
    ).toEqual({
      addresses: '',
      verdict: null,
      atUtc: '2026-01-01T00:00:00Z',
      refused: false,
      dismissedUtc: null,
    });
  });
});

describe('identity warning', () => {
  const at = '2026-01-01T10:00:00Z';
  const oneSecondLater = '2026-01-01T10:00:01Z';
  const oneSecondEarlier = '2026-01-01T09:59:59Z';

  const mismatchAt = (fields: Partial<VmItem>): Partial<VmItem> => ({
    mismatchedTailscaleUtc: at,
    ...fields,
  });

  it.each([
    ['no mismatch record', { mismatchedTailscaleVerdict: 'Mismatch' }, null],
    [
      'a dismissed mismatch',
      mismatchAt({ mismatchedTailscaleVerdict: 'Mismatch', mismatchedTailscaleDismissedUtc: at }),
      null,
    ],
    ['verdict Mismatch', mismatchAt({ mismatchedTailscaleVerdict: 'Mismatch' }), 'impersonation'],
    [
      'verdict Mismatch verified since',
      mismatchAt({ mismatchedTailscaleVerdict: 'Mismatch', tailscaleVerifiedUtc: oneSecondLater }),
      'impersonation',
    ],
    [
      'an unknown verdict with addresses',
      mismatchAt({ mismatchedTailscaleAddresses: '100.64.9.9' }),
      'impersonation',
    ],
    [
      'an unknown verdict without addresses',
      mismatchAt({ mismatchedTailscaleVerdict: 'Odd' }),
      'notReporting',
    ],
    [
      'verdict NotReported',
      mismatchAt({ mismatchedTailscaleVerdict: 'NotReported' }),
      'notReporting',
    ],
    [
      'verdict NotReported verified a second later',
      mismatchAt({
        mismatchedTailscaleVerdict: 'NotReported',
        tailscaleVerifiedUtc: oneSecondLater,
      }),
      null,
    ],
    [
      'verdict NotReported verified before',
      mismatchAt({
        mismatchedTailscaleVerdict: 'NotReported',
        tailscaleVerifiedUtc: oneSecondEarlier,
      }),
      'notReporting',
    ],
    [
      'verdict NotReported with an unreadable verification',
      mismatchAt({ mismatchedTailscaleVerdict: 'NotReported', tailscaleVerifiedUtc: 'soon' }),
      'notReporting',
    ],
    [
      'verdict NotRegistered',
      mismatchAt({ mismatchedTailscaleVerdict: 'NotRegistered' }),
      'notRegistered',
    ],
  ] as const)('%s gives %j', (_case, fields, warning) => {
    expect(identityWarning(machine(fields))).toBe(warning);
  });

  it('names each warning with its chip, text and colour', () => {
    expect(IDENTITY_WARNINGS).toEqual({
      impersonation: {
        chip: 'IP MISMATCH',
        text: 'Different computer tried to connect',
        tone: 'red',
      },
      notRegistered: { chip: 'NO TAILSCALE IP', text: 'No Tailscale IP registered', tone: 'amber' },
      notReporting: {
        chip: 'IP UNVERIFIED',
        text: 'Agent reported no Tailscale IP',
        tone: 'amber',
      },
    });
  });
});
