import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningServer } from '../src/server.js';
import { startTestServer } from './support.js';

let server: RunningServer;

beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

function preflight(origin: string): Promise<Response> {
  return fetch(`${server.url}/api/auth/login`, {
    method: 'OPTIONS',
    headers: {
      Origin: origin,
      'Access-Control-Request-Method': 'POST',
      'Access-Control-Request-Headers': 'content-type, x-orvaneteam-client, authorization',
    },
  });
}

describe('cross-origin access', () => {
  const allowed = () => [
    'orvaneteam://app',
    server.url,
    server.url.replace('127.0.0.1', 'localhost'),
  ];

  it('echoes each console origin with credentials and varies on Origin', async () => {
    for (const origin of allowed()) {
      const answer = await preflight(origin);
      expect(answer.status).toBe(204);
      expect(answer.headers.get('access-control-allow-origin')).toBe(origin);
      expect(answer.headers.get('access-control-allow-credentials')).toBe('true');
      expect(answer.headers.get('vary')).toMatch(/Origin/);
      const methods = answer.headers.get('access-control-allow-methods') ?? '';
      for (const method of ['GET', 'POST', 'PUT', 'DELETE']) expect(methods).toContain(method);
      const headers = (answer.headers.get('access-control-allow-headers') ?? '').toLowerCase();
      for (const name of [
        'authorization',
        'content-type',
        'x-orvaneteam-client',
        'x-archive-path',
      ]) {
        expect(headers).toContain(name);
      }
    }
  });

  it.each(['https://evil.example', 'null', 'orvaneteam://app.evil', 'http://127.0.0.1:1'])(
    'gives %s no CORS headers',
    async (origin) => {
      const answer = await preflight(origin);
      expect(answer.headers.get('access-control-allow-origin')).toBeNull();
      expect(answer.headers.get('access-control-allow-credentials')).toBeNull();
      const simple = await fetch(`${server.url}/api/auth/sso/connections`, {
        headers: { Origin: origin },
      });
      expect(simple.headers.get('access-control-allow-origin')).toBeNull();
    },
  );

  it('adds the headers to ordinary answers for an allowed origin', async () => {
    const answer = await fetch(`${server.url}/api/auth/sso/connections`, {
      headers: { Origin: 'orvaneteam://app' },
    });
    expect(answer.headers.get('access-control-allow-origin')).toBe('orvaneteam://app');
    expect(answer.headers.get('vary')).toMatch(/Origin/);
  });
});

describe('console files', () => {
  it('tells to build the console when it is missing, and answers JSON 404 under /api/', async () => {
    const page = await fetch(`${server.url}/dashboard`);
    expect(page.status).toBe(404);
    expect(await page.text()).toMatch(/npm run build:console/);
    const missing = await fetch(`${server.url}/api/nothing-here`);
    expect(missing.status).toBe(404);
    expect(await missing.json()).toEqual({ message: 'Not found.' });
  });
});
