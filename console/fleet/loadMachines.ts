/** Loading the whole machine list, 200 machines per request. */
import { errorFromAnswer, serviceRequest } from '../core/api';
import type { Page, VmItem } from '../core/wire';
import { machineFromItem, type MachineRecord } from './machine';

export const MACHINE_PAGE_SIZE = 200;
export const MACHINES_FALLBACK = 'Failed to load virtual machines.';

async function fetchMachinePage(page: number, pageSize: number): Promise<Page<VmItem>> {
  const answer = await serviceRequest(`/api/vms?page=${page}&pageSize=${pageSize}`);
  if (!answer.ok) throw await errorFromAnswer(answer, MACHINES_FALLBACK);
  return (await answer.json()) as Page<VmItem>;
}

/** Visits every page of VM items in the service's order. */
async function forEachMachinePage(visit: (items: readonly VmItem[]) => void): Promise<void> {
  const first = await fetchMachinePage(1, MACHINE_PAGE_SIZE);
  visit(first.items ?? []);
  const pageSize =
    typeof first.pageSize === 'number' && first.pageSize > 0 ? first.pageSize : MACHINE_PAGE_SIZE;
  const pageCount = Math.ceil((first.totalCount ?? 0) / pageSize);
  for (let page = 2; page <= pageCount; page += 1) {
    const next = await fetchMachinePage(page, pageSize);
    if (!next.items || next.items.length === 0) break;
    visit(next.items);
  }
}

/** Every machine record; each page is mapped as it arrives, so no single task maps the whole fleet. */
export async function allMachines(): Promise<MachineRecord[]> {
  const machines: MachineRecord[] = [];
  await forEachMachinePage((page) => {
    for (const item of page) machines.push(machineFromItem(item));
  });
  return machines;
}
