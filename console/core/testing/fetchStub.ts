import { vi } from 'vitest';

export interface StubRequest {
  url: URL;
  method: string;
  headers: Headers;
  body: unknown;
  init: RequestInit;
}

export type StubHandler = (request: StubRequest) => Response | Promise<Response>;

export function jsonAnswer(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { 'Content-Type': 'application/json' },
  });
}

export function emptyAnswer(status = 204): Response {
  return new Response(null, { status });
}

/**
 * Replaces the request layer with routes keyed "METHOD /path" (query ignored); an unknown route
 * answers 404. Every request is recorded in order.
 */
export function stubService(routes: Record<string, StubHandler>) {
  const requests: StubRequest[] = [];
  const fetchStub = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = new URL(String(input), window.location.href);
    const method = (init.method ?? 'GET').toUpperCase();
    let body: unknown = init.body;
    if (typeof init.body === 'string') {
      try {
        body = JSON.parse(init.body);
      } catch {
        body = init.body;
      }
    }
    const request = { url, method, headers: new Headers(init.headers), body, init };
    requests.push(request);
    const handler = routes[`${method} ${url.pathname}`];
    return handler ? handler(request) : jsonAnswer(404, { message: 'not found' });
  });
  vi.stubGlobal('fetch', fetchStub);
  return {
    requests,
    fetch: fetchStub,
    calls: (method: string, path: string) =>
      requests.filter((request) => request.method === method && request.url.pathname === path),
  };
}

/** An unsigned token carrying the given claims, as the service's access tokens are shaped. */
export function tokenWith(claims: Record<string, unknown>): string {
  const encode = (value: unknown) =>
    btoa(String.fromCharCode(...new TextEncoder().encode(JSON.stringify(value))))
      .replace(/\+/g, '-')
      .replace(/\//g, '_')
      .replace(/=+$/, '');
  return `${encode({ alg: 'HS256', typ: 'JWT' })}.${encode(claims)}.signature`;
}
