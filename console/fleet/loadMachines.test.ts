import { ApiError } from '../core/api';
import type { VmItem } from '../core/wire';
import { allMachines } from './loadMachines';
import { vmItem } from './testing';

function items(from: number, count: number): VmItem[] {
  return Array.from({ length: count }, (_, index) => vmItem({ id: `vm-${from + index}` }));
}

function json(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { 'Content-Type': 'application/json' },
  });
}

describe('load all machines', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('fetches every page in order with the page size the service used', async () => {
    const fetchMock = vi.fn(async (input: RequestInfo | URL) => {
      const url = new URL(String(input));
      const page = Number(url.searchParams.get('page'));
      const size = Number(url.searchParams.get('pageSize'));
      return json({
        items: items((page - 1) * size, page === 3 ? 50 : size),
        totalCount: 450,
        pageSize: 200,
      });
    });
    vi.stubGlobal('fetch', fetchMock);
    const machines = await allMachines();
    expect(machines).toHaveLength(450);
    expect(machines[449]?.id).toBe('vm-449');
    expect(fetchMock.mock.calls.map(([input]) => new URL(String(input)).search)).toEqual([
      '?page=1&pageSize=200',
      '?page=2&pageSize=200',
      '?page=3&pageSize=200',
    ]);
  });

  it('stops early at a page without items and takes 200 when the page size is missing', async () => {
    const fetchMock = vi.fn(async (input: RequestInfo | URL) => {
      const page = Number(new URL(String(input)).searchParams.get('page'));
      return json({ items: page === 1 ? items(0, 200) : [], totalCount: 1000 });
    });
    vi.stubGlobal('fetch', fetchMock);
    expect(await allMachines()).toHaveLength(200);
    expect(fetchMock).toHaveBeenCalledTimes(2);
  });

  it('raises an ApiError with the fallback text and the body code', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => json({ code: 'password_change_required' }, 403)),
    );
    const failure = await allMachines().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect(failure).toMatchObject({
      message: 'Failed to load virtual machines.',
      status: 403,
      code: 'password_change_required',
    });
  });
});
