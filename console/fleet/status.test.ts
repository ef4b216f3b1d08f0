import { captureLabel, statusColour, statusFromService, statusLabel, statusPulses } from './status';

describe('machine status', () => {
  it.each([
    ['Online', 'connected', 'Connected', 'green', false],
    ['Connecting', 'connecting', 'Connecting', 'amber', true],
    ['Reconnecting', 'reconnecting', 'Reconnecting', 'amber', true],
    ['AgentStopped', 'agentStopped', 'Agent Stopped', 'grey', false],
    ['UpdateRequired', 'updateRequired', 'Update Required', 'blue', false],
    ['Error', 'error', 'Error', 'red', false],
    ['Offline', 'offline', 'Offline', 'red', false],
    ['', 'offline', 'Offline', 'red', false],
    ['Sleeping', 'offline', 'Offline', 'red', false],
    ['toString', 'offline', 'Offline', 'red', false],
    [null, 'offline', 'Offline', 'red', false],
    [undefined, 'offline', 'Offline', 'red', false],
  ] as const)('service value %j reads as %s', (value, status, label, colour, pulsing) => {
    const mapped = statusFromService(value);
    expect(mapped).toBe(status);
    expect(statusLabel(mapped)).toBe(label);
    expect(statusColour(mapped)).toBe(colour);
    expect(statusPulses(mapped)).toBe(pulsing);
  });
});

describe('capture label', () => {
  it.each([
    ['PausedLocked', 'Paused — screen locked'],
    ['CaptureFailed', 'Capture failed'],
    ['Starting', 'Starting…'],
    ['Capturing', null],
    [null, null],
  ] as const)('%j gives %j', (state, label) => {
    expect(captureLabel(state)).toBe(label);
  });
});
