/** The first character of each space-separated word, upper-cased, at most two; "?" without any. */
export function initialsOf(name: string | null | undefined): string {
  const words = (name ?? '').split(' ').filter((word) => word.length > 0);
  const initials = words
    .slice(0, 2)
    .map((word) => Array.from(word)[0]?.toUpperCase() ?? '')
    .join('');
  return initials || '?';
}

export const AVATAR_PAIR_COUNT = 8;

/** Which of the eight colour pairs a set of initials gets; stable everywhere. */
export function avatarPairIndex(initials: string): number {
  let hash = 0;
  for (let index = 0; index < initials.length; index += 1) {
    hash = (Math.imul(hash, 31) + initials.charCodeAt(index)) >>> 0;
  }
  return hash % AVATAR_PAIR_COUNT;
}
