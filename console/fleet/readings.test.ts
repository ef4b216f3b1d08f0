import { CPU_THRESHOLDS, MEMORY_THRESHOLDS, NETWORK_THRESHOLDS, resourceReading } from './readings';

describe('resource reading', () => {
  it.each([
    ['no CPU value', null, CPU_THRESHOLDS, '—', 'Not reported', 'grey', 0],
    ['CPU 80.4', 80.4, CPU_THRESHOLDS, '80%', 'Moderate', 'amber', 80],
    ['CPU 80.6', 80.6, CPU_THRESHOLDS, '81%', 'High', 'red', 81],
    ['CPU 60', 60, CPU_THRESHOLDS, '60%', 'Normal', 'blue', 60],
    ['CPU 60.5', 60.5, CPU_THRESHOLDS, '61%', 'Moderate', 'amber', 61],
    ['memory 85', 85, MEMORY_THRESHOLDS, '85%', 'Moderate', 'amber', 85],
    ['memory 86', 86, MEMORY_THRESHOLDS, '86%', 'High', 'red', 86],
    ['memory 70', 70, MEMORY_THRESHOLDS, '70%', 'Normal', 'blue', 70],
    ['network 81', 81, NETWORK_THRESHOLDS, '81%', 'High', 'red', 81],
    ['CPU above 100', 104, CPU_THRESHOLDS, '104%', 'High', 'red', 100],
  ] as const)('%s reads %s', (_case, value, thresholds, text, verdict, valueTone, bar) => {
    const reading = resourceReading(value, thresholds);
    expect(reading).toMatchObject({ text, verdict, valueTone, bar, measured: value !== null });
    expect(reading.verdictTone).toBe(verdict === 'High' ? 'red' : 'grey');
  });
});
