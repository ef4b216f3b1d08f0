export const MAX_FAILED_SIGN_INS = 5;
export const SIGN_IN_WINDOW_MS = 60_000;

/** Counts failed sign-ins per email and source address within a sliding minute. */
export class SignInLimiter {
  private readonly failures = new Map<string, number[]>();

  private static key(email: string, address: string): string {
    return `${email.trim().toLowerCase()}\u0000${address}`;
  }

  private recent(key: string, now: number): number[] {
    const times = (this.failures.get(key) ?? []).filter((t) => now - t < SIGN_IN_WINDOW_MS);
    if (times.length === 0) this.failures.delete(key);
    else this.failures.set(key, times);
    return times;
  }

  blocked(email: string, address: string, now = Date.now()): boolean {
    return this.recent(SignInLimiter.key(email, address), now).length >= MAX_FAILED_SIGN_INS;
  }

  fail(email: string, address: string, now = Date.now()): void {
    const key = SignInLimiter.key(email, address);
    this.failures.set(key, [...this.recent(key, now), now]);
  }

  succeed(email: string, address: string): void {
    this.failures.delete(SignInLimiter.key(email, address));
  }

  reset(): void {
    this.failures.clear();
  }
}
