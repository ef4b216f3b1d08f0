import type { BreakSummary, VmItem } from '../core/wire';
import { fleetAlerts, type FleetAlertInputs } from './alerts';
import {
  breakEntries,
  installEntries,
  machineLookup,
  namedEntries,
  transferEntries,
} from './alertInputs';
import { machine } from './testing';

const NOTHING: FleetAlertInputs = {
  machines: [],
  liveStatus: 'live',
  breaks: [],
  lockouts: [],
  maintenance: [],
  installs: [],
  transfers: [],
};

const mismatch = (verdict: string): Partial<VmItem> => ({
  mismatchedTailscaleUtc: '2026-01-01T00:00:00Z',
  mismatchedTailscaleVerdict: verdict,
});

/** `count` machines named M1, M2, … with the given fields. */
function machines(count: number, fields: Partial<VmItem>) {
  return Array.from({ length: count }, (_, index) =>
    machine({
      id: `m${index + 1}`,
      name: `M${index + 1}`,
      employeeName: `E${index + 1}`,
      ...fields,
    }),
  );
}

const named = (count: number) =>
  Array.from({ length: count }, (_, index) => ({ name: `N${index + 1}` }));

type Row = [string, (n: number) => Partial<FleetAlertInputs>, string, string, string, string];

describe('fleet alerts', () => {
  it.each<Row>([
    [
      'tamperLockout',
      (n) => ({ lockouts: named(n) }),
      '1 machine is locked for a tamper violation',
      '2 machines are locked for a tamper violation',
      'N1',
      'error',
    ],
    [
      'tailscaleMismatch',
      (n) => ({ machines: machines(n, { status: 'Online', ...mismatch('Mismatch') }) }),
      '1 VM was contacted by a different computer',
      '2 VMs were contacted by a different computer',
      'M1 — open the VM to register that computer as a new VM.',
      'error',
    ],
    [
      'installPending',
      (n) => ({ installs: named(n).map((entry) => ({ ...entry, processName: 'setup.exe' })) }),
      '1 install is waiting for your approval',
      '2 installs are waiting for your approval',
      "setup.exe on N1 — open the computer's Software tab to approve or deny.",
      'warning',
    ],
    [
      'fileTransferPending',
      (n) => ({
        transfers: named(n).map((entry) => ({
          ...entry,
          fileName: 'q3.zip',
          site: 'drive.example',
        })),
      }),
      '1 zip file is waiting for your approval',
      '2 zip files are waiting for your approval',
      "q3.zip to drive.example from N1 — open the computer's Transfers tab to approve or deny.",
      'warning',
    ],
    [
      'maintenanceMode',
      (n) => ({ maintenance: named(n) }),
      '1 machine has protection suspended (maintenance mode)',
      '2 machines have protection suspended (maintenance mode)',
      'N1',
      'warning',
    ],
    [
      'tailscaleUnverified',
      (n) => ({ machines: machines(n, { status: 'Online', ...mismatch('NotRegistered') }) }),
      "1 VM's computer could not be verified by Tailscale IP",
      "2 VMs' computers could not be verified by Tailscale IP",
      'M1 — open the VM: its agent reported no Tailscale IP, or it has none registered.',
      'warning',
    ],
    [
      'breakOverstay',
      (n) => ({ breaks: named(n).map((entry) => ({ ...entry, overstay: true })) }),
      '1 employee is over their break',
      '2 employees are over their break',
      'N1',
      'warning',
    ],
    [
      'breakActive',
      (n) => ({ breaks: named(n).map((entry) => ({ ...entry, overstay: false })) }),
      '1 employee is on a break',
      '2 employees are on a break',
      'N1',
      'info',
    ],
    [
      'captureFailed',
      (n) => ({ machines: machines(n, { status: 'Online', captureState: 'CaptureFailed' }) }),
      'Screen capture failed on 1 machine',
      'Screen capture failed on 2 machines',
      'M1',
      'error',
    ],
    [
      'vmError',
      (n) => ({ machines: machines(n, { status: 'Error' }) }),
      '1 machine is reporting an error',
      '2 machines are reporting an error',
      'M1',
      'error',
    ],
    [
      'vmSilent',
      (n) => ({ machines: machines(n, { status: 'Offline' }) }),
      '1 machine is not reporting',
      '2 machines are not reporting',
      'M1',
      'warning',
    ],
    [
      'agentUpdate',
      (n) => ({ machines: machines(n, { status: 'UpdateRequired' }) }),
      '1 agent needs updating',
      '2 agents need updating',
      'M1',
      'warning',
    ],
  ])('%s: singular, plural, body and severity', (kind, build, singular, plural, body, severity) => {
    expect(fleetAlerts({ ...NOTHING, ...build(0) })).toEqual([]);
    expect(fleetAlerts({ ...NOTHING, ...build(1) })).toEqual([
      { kind, severity, title: singular, body },
    ]);
    expect(fleetAlerts({ ...NOTHING, ...build(2) }).map((alert) => alert.title)).toEqual([plural]);
  });

  it('gives exactly one alert when only the live status is down', () => {
    expect(
      fleetAlerts({ ...NOTHING, machines: machines(3, { status: 'Online' }), liveStatus: 'down' }),
    ).toEqual([
      {
        kind: 'liveStatusDown',
        severity: 'error',
        title: 'Live status is not updating',
        body: 'Statuses on this page are as of the last successful update, not now.',
      },
    ]);
  });

  it('lists the first three names and counts the rest', () => {
    const [alert] = fleetAlerts({ ...NOTHING, machines: machines(4, { status: 'Error' }) });
    expect(alert?.title).toBe('4 machines are reporting an error');
    expect(alert?.body).toBe('M1, M2, M3 and 1 more');
  });

  it('adds the first capture detail and keeps failed captures out of the error alert', () => {
    const failing = [
      machine({
        id: 'a',
        name: 'A',
        status: 'Error',
        captureState: 'CaptureFailed',
        captureDetail: '',
      }),
      machine({
        id: 'b',
        name: 'B',
        status: 'Error',
        captureState: 'CaptureFailed',
        captureDetail: 'GPU lost',
      }),
      machine({
        id: 'c',
        name: 'C',
        status: 'Error',
        captureState: 'Capturing',
        captureDetail: 'ignored',
      }),
    ];
    expect(fleetAlerts({ ...NOTHING, machines: failing })).toEqual([
      {
        kind: 'captureFailed',
        severity: 'error',
        title: 'Screen capture failed on 2 machines',
        body: 'A, B — GPU lost',
      },
      { kind: 'vmError', severity: 'error', title: '1 machine is reporting an error', body: 'C' },
    ]);
  });

  it('leaves out the site of a transfer that has none, and dismissed mismatches', () => {
    const alerts = fleetAlerts({
      ...NOTHING,
      machines: [
        machine({
          ...mismatch('Mismatch'),
          mismatchedTailscaleDismissedUtc: '2026-01-02T00:00:00Z',
        }),
      ],
      transfers: [{ name: 'Ann', fileName: 'a.zip', site: null }],
    });
    expect(alerts.map((alert) => alert.body)).toEqual([
      "a.zip from Ann — open the computer's Transfers tab to approve or deny.",
    ]);
  });

  it('keeps the fixed order whatever arrives first', () => {
    const all = fleetAlerts({
      machines: [
        machine({ id: '1', name: 'Imp', ...mismatch('Mismatch') }),
        machine({ id: '2', name: 'Unv', ...mismatch('NotReported') }),
        machine({ id: '3', name: 'Cap', captureState: 'CaptureFailed' }),
        machine({ id: '4', name: 'Err', status: 'Error' }),
        machine({ id: '5', name: 'Off', status: 'AgentStopped' }),
        machine({ id: '6', name: 'Upd', status: 'UpdateRequired' }),
      ],
      liveStatus: 'down',
      breaks: [
        { name: 'Over', overstay: true },
        { name: 'On', overstay: false },
      ],
      lockouts: [{ name: 'Lock' }],
      maintenance: [{ name: 'Maint' }],
      installs: [{ name: 'Inst', processName: 'p' }],
      transfers: [{ name: 'Tran', fileName: 'f', site: null }],
    });
    expect(all.map((alert) => alert.kind)).toEqual([
      'tamperLockout',
      'tailscaleMismatch',
      'installPending',
      'fileTransferPending',
      'maintenanceMode',
      'tailscaleUnverified',
      'breakOverstay',
      'breakActive',
      'liveStatusDown',
      'captureFailed',
      'vmError',
      'vmSilent',
      'agentUpdate',
    ]);
  });
});

describe('preparing the bell inputs', () => {
  const list = [
    machine({ id: 'a', employeeName: 'Ann Lee', name: 'A-PC' }),
    machine({ id: 'b', employeeName: '', name: 'B-PC' }),
    machine({ id: 'c', employeeName: 'Cy Roe', name: 'C-PC' }),
  ];
  const lookup = machineLookup(list);

  it('names breaks by employee, else VM, in list order', () => {
    const entry = (id: string, onBreak: boolean, overstay: boolean): [string, BreakSummary] => [
      id,
      {
        virtualMachineId: id,
        totalBreakSeconds: 0,
        breakCount: 1,
        onBreak,
        activeBreakStartedUtc: null,
        activeBreakPlannedSeconds: null,
        activeBreakIsOverstay: overstay,
      },
    ];
    const summary = new Map([
      entry('c', true, true),
      entry('b', true, false),
      entry('a', false, false),
    ]);
    expect(breakEntries(list, summary)).toEqual([
      { name: 'B-PC', overstay: false },
      { name: 'Cy Roe', overstay: true },
    ]);
  });

  it('names service lists by machine employee, VM, item employee, then machine id', () => {
    const refs = [
      { vmId: 'a', employeeName: 'ignored' },
      { vmId: 'b', employeeName: 'ignored' },
      { vmId: 'zz', employeeName: 'Zed' },
      { vmId: 'yy', employeeName: '' },
    ];
    expect(namedEntries(refs, lookup).map((entry) => entry.name)).toEqual([
      'Ann Lee',
      'B-PC',
      'Zed',
      'yy',
    ]);
    expect(
      installEntries([{ vmId: 'a', employeeName: '', processName: 'git.exe' }], lookup),
    ).toEqual([{ name: 'Ann Lee', processName: 'git.exe' }]);
    expect(
      transferEntries([{ vmId: 'c', employeeName: '', fileName: 'x.zip', site: 'a.site' }], lookup),
    ).toEqual([{ name: 'Cy Roe', fileName: 'x.zip', site: 'a.site' }]);
  });
});
