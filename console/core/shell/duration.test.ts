import { durationText } from './duration';

describe('break duration text', () => {
  it.each([
    [0, 'under 1 min'],
    [59, 'under 1 min'],
    [60, '1 min'],
    [89, '1 min'],
    [90, '2 min'],
    [3599, '1 h'],
    [3600, '1 h'],
    [3661, '1 h 1 min'],
    [7260, '2 h 1 min'],
  ])('%i s reads %j', (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });
});
