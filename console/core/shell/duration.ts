/** A break's length as people read it: "under 1 min", "25 min", "1 h", "1 h 5 min". */
export function durationText(seconds: number): string {
  if (!(seconds >= 60)) return 'under 1 min';
  const minutes = Math.round(seconds / 60);
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  if (hours === 0) return `${rest} min`;
  return rest === 0 ? `${hours} h` : `${hours} h ${rest} min`;
}
