import '../testing/domShims';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';

import { forgetOwnCapabilities, ownCapabilities } from '../roles';
import { jsonAnswer, stubService } from '../testing/fetchStub';
import { DataPermissionsEditor } from './DataPermissionsEditor';

const OPERATOR = [
  'OrvaneDnsView',
  'OrvaneDnsViewLogs',
  'OrvaneDnsManagePolicy',
  'OrvaneDnsManageDenylist',
  'OrvaneDnsManageAllowlist',
  'OrvaneDnsManageGitHub',
  'ManageGitHubGuard',
];

afterEach(() => {
  vi.unstubAllGlobals();
  forgetOwnCapabilities();
});

function serveAdministrator(initial: string[], failSave = false) {
  let granted = [...initial];
  return stubService({
    'GET /api/administrators/adm-2/capabilities': () => jsonAnswer(200, { capabilities: granted }),
    'PUT /api/administrators/adm-2/capabilities': ({ body }) => {
      if (failSave) return jsonAnswer(500, {});
      granted = (body as { capabilities: string[] }).capabilities;
      return jsonAnswer(200, { capabilities: granted });
    },
    'GET /api/administrators/me/capabilities': () => jsonAnswer(200, { capabilities: [] }),
  });
}

describe('DataPermissionsEditor', () => {
  it('removes the Operator mark after one of its capabilities is turned off', async () => {
    const service = serveAdministrator(OPERATOR);
    await ownCapabilities();
    const user = userEvent.setup();
    render(<DataPermissionsEditor administratorId="adm-2" isSuperAdministrator={false} />);
    const operator = screen.getByRole('button', { name: 'Operator' });
    await waitFor(() => expect(operator).toHaveAttribute('aria-pressed', 'true'));
    expect(screen.getByRole('button', { name: 'Viewer' })).toHaveAttribute('aria-pressed', 'false');

    const denylist = screen.getByRole('switch', { name: 'Manage denylist' });
    expect(denylist).toBeChecked();
    await user.click(denylist);
    await waitFor(() => expect(denylist).not.toBeChecked());
    expect(operator).toHaveAttribute('aria-pressed', 'false');
    const sent = service.calls('PUT', '/api/administrators/adm-2/capabilities')[0]?.body as {
      capabilities: string[];
    };
    expect([...sent.capabilities].sort()).toEqual(
      OPERATOR.filter((name) => name !== 'OrvaneDnsManageDenylist').sort(),
    );
    // The own cache was emptied: the next use asks again.
    await ownCapabilities();
    expect(service.calls('GET', '/api/administrators/me/capabilities')).toHaveLength(2);
  });

  it('applies a preset as the whole list', async () => {
    const service = serveAdministrator([]);
    const user = userEvent.setup();
    render(<DataPermissionsEditor administratorId="adm-2" isSuperAdministrator={false} />);
    const viewer = screen.getByRole('button', { name: 'Viewer' });
    await waitFor(() => expect(viewer).toBeEnabled());
    await user.click(viewer);
    await waitFor(() => expect(viewer).toHaveAttribute('aria-pressed', 'true'));
    expect(service.calls('PUT', '/api/administrators/adm-2/capabilities')[0]?.body).toEqual({
      capabilities: ['OrvaneDnsView', 'OrvaneDnsViewLogs'],
    });
    expect(screen.getByRole('switch', { name: 'View OrvaneDNS' })).toBeChecked();
  });

  it('keeps a switch in place when its save fails', async () => {
    serveAdministrator(['DeleteRecordings'], true);
    const user = userEvent.setup();
    render(<DataPermissionsEditor administratorId="adm-2" isSuperAdministrator={false} />);
    const recordings = screen.getByRole('switch', { name: 'Delete recordings' });
    await waitFor(() => expect(recordings).toBeChecked());
    await user.click(recordings);
    expect(await screen.findByRole('alert')).toHaveTextContent('Failed to save data permissions.');
    expect(recordings).toBeChecked();
    expect(recordings).toBeEnabled();
  });

  it('shows a Super Administrator with every switch on and disabled, and no presets', async () => {
    serveAdministrator([]);
    render(<DataPermissionsEditor administratorId="adm-2" isSuperAdministrator />);
    expect(
      screen.getByText('Super Administrators hold every data permission.'),
    ).toBeInTheDocument();
    expect(
      screen.getByText('Super Administrators hold every OrvaneDNS permission.'),
    ).toBeInTheDocument();
    expect(screen.queryByText('PRESETS')).not.toBeInTheDocument();
    const switches = screen.getAllByRole('switch');
    expect(switches).toHaveLength(14);
    for (const control of switches) {
      expect(control).toBeChecked();
      expect(control).toBeDisabled();
    }
  });

  it('shows a failed load and treats the set as empty', async () => {
    stubService({
      'GET /api/administrators/adm-2/capabilities': () =>
        jsonAnswer(403, { message: 'No access.' }),
    });
    render(<DataPermissionsEditor administratorId="adm-2" isSuperAdministrator={false} />);
    expect(await screen.findByRole('alert')).toHaveTextContent('No access.');
    const group = screen.getByText('DATA DELETION & RETENTION').closest('section');
    expect(group).not.toBeNull();
    for (const control of within(group as HTMLElement).getAllByRole('switch')) {
      expect(control).not.toBeChecked();
    }
  });
});
