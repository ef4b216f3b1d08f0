/** Tailscale identity warnings: whether the computer behind a machine is the one registered. */
import type { MachineRecord } from './machine';

export type IdentityWarning = 'impersonation' | 'notRegistered' | 'notReporting';

export interface IdentityWarningLook {
  chip: string;
  text: string;
  tone: 'red' | 'amber';
}

export const IDENTITY_WARNINGS: Readonly<Record<IdentityWarning, IdentityWarningLook>> = {
  impersonation: { chip: 'IP MISMATCH', text: 'Different computer tried to connect', tone: 'red' },
  notRegistered: { chip: 'NO TAILSCALE IP', text: 'No Tailscale IP registered', tone: 'amber' },
  notReporting: { chip: 'IP UNVERIFIED', text: 'Agent reported no Tailscale IP', tone: 'amber' },
};

export function identityWarning(
  machine: Pick<MachineRecord, 'tailscaleMismatch' | 'tailscaleVerifiedUtc'>,
): IdentityWarning | null {
  const mismatch = machine.tailscaleMismatch;
  if (!mismatch || mismatch.dismissedUtc) return null;
  const verdict = mismatch.verdict ?? (mismatch.addresses !== '' ? 'Mismatch' : 'NotReported');
  // A different computer stays suspicious whatever has been verified since.
  if (verdict === 'Mismatch') return 'impersonation';
  const verified = machine.tailscaleVerifiedUtc
    ? Date.parse(machine.tailscaleVerifiedUtc)
    : Number.NaN;
  if (verified > Date.parse(mismatch.atUtc)) return null;
  return verdict === 'NotRegistered' ? 'notRegistered' : 'notReporting';
}
