import { fleetHealth } from './health';
import type { MachineStatus } from './status';

describe('fleet health', () => {
  it.each<[MachineStatus[], string, string]>([
    [[], 'No VMs enrolled', 'neutral'],
    [['connected', 'offline', 'updateRequired'], '1 needs attention', 'danger'],
    [['error', 'agentStopped', 'offline'], '2 need attention', 'danger'],
    [['connected', 'offline', 'offline', 'connecting'], '2 offline', 'warning'],
    [['connected', 'connecting', 'reconnecting'], '2 connecting', 'warning'],
    [['connected'], '1 VM healthy', 'ok'],
    [['connected', 'connected', 'connected'], '3 VMs healthy', 'ok'],
  ])('%j reads %j', (statuses, label, tone) => {
    expect(fleetHealth(statuses)).toEqual({ label, tone });
  });
});
