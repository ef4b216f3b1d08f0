/** Reading CPU, memory and network percentages against their thresholds. */

export interface Thresholds {
  high: number;
  moderate: number;
}

export const CPU_THRESHOLDS: Thresholds = { high: 80, moderate: 60 };
export const MEMORY_THRESHOLDS: Thresholds = { high: 85, moderate: 70 };
export const NETWORK_THRESHOLDS: Thresholds = { high: 80, moderate: 60 };

export type ReadingVerdict = 'High' | 'Moderate' | 'Normal' | 'Not reported';

export interface ResourceReading {
  text: string;
  verdict: ReadingVerdict;
  measured: boolean;
  /** Bar fill, 0 to 100. */
  bar: number;
  valueTone: 'red' | 'amber' | 'blue' | 'grey';
  verdictTone: 'red' | 'grey';
}

export function resourceReading(
  value: number | null | undefined,
  { high, moderate }: Thresholds,
): ResourceReading {
  if (typeof value !== 'number' || !Number.isFinite(value)) {
    return {
      text: '—',
      verdict: 'Not reported',
      measured: false,
      bar: 0,
      valueTone: 'grey',
      verdictTone: 'grey',
    };
  }
  const percent = Math.round(value);
  const bar = Math.min(100, Math.max(0, percent));
  const text = `${percent}%`;
  if (percent > high)
    return { text, verdict: 'High', measured: true, bar, valueTone: 'red', verdictTone: 'red' };
  if (percent > moderate) {
    return {
      text,
      verdict: 'Moderate',
      measured: true,
      bar,
      valueTone: 'amber',
      verdictTone: 'grey',
    };
  }
  return { text, verdict: 'Normal', measured: true, bar, valueTone: 'blue', verdictTone: 'grey' };
}
