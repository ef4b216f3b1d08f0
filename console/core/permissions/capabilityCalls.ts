import { errorFromAnswer, serviceRequest } from '../api';
import type { CapabilitySet } from '../wire';

function listOf(body: Partial<CapabilitySet>): string[] {
  return Array.isArray(body.capabilities) ? body.capabilities : [];
}

export async function fetchCapabilities(administratorId: string): Promise<string[]> {
  const answer = await serviceRequest(
    `/api/administrators/${encodeURIComponent(administratorId)}/capabilities`,
  );
  if (!answer.ok) {
    throw await errorFromAnswer(answer, "Failed to load this administrator's data permissions.");
  }
  return listOf((await answer.json()) as Partial<CapabilitySet>);
}

/** Replaces an administrator's whole capability list and gives the list the service kept. */
export async function saveCapabilities(
  administratorId: string,
  capabilities: readonly string[],
  fallback = 'Failed to save data permissions.',
): Promise<string[]> {
  const answer = await serviceRequest(
    `/api/administrators/${encodeURIComponent(administratorId)}/capabilities`,
    { method: 'PUT', body: JSON.stringify({ capabilities }) },
  );
  if (!answer.ok) throw await errorFromAnswer(answer, fallback);
  return listOf((await answer.json()) as Partial<CapabilitySet>);
}
