import { randomBytes } from 'node:crypto';
import http, { type IncomingHttpHeaders, type OutgoingHttpHeaders } from 'node:http';
import net, { type AddressInfo, type Socket } from 'node:net';

import { expect, type Browser, type BrowserContext, type Page } from '@playwright/test';

export const PASSWORD = 'DemoPass-2026';

export const ACCOUNTS = {
  super: { email: 'super@demo.orvaneteam.test', name: 'Morgan Avery', role: 'Super Administrator' },
  admin: { email: 'admin@demo.orvaneteam.test', name: 'Riley Chen', role: 'Administrator' },
  viewer: { email: 'viewer@demo.orvaneteam.test', name: 'Sam Patel', role: 'Read-Only Monitor' },
  mfa: { email: 'mfa@demo.orvaneteam.test', name: '', role: 'Administrator' },
  employee: { email: 'employee@demo.orvaneteam.test', name: 'Alice Martin', role: '' },
} as const;

/** The policy the desktop host gives the console, with a fresh nonce per served entry page. */
function policy(origin: string, nonce: string): string {
  return [
    "default-src 'self'",
    "script-src 'self'",
    `style-src 'self' 'unsafe-inline' 'nonce-${nonce}'`,
    "img-src 'self' data: blob:",
    "media-src 'self' blob:",
    "font-src 'self' data:",
    `connect-src 'self' ${origin.replace(/^http/, 'ws')}`,
  ].join('; ');
}

export interface PolicyProxy {
  url: string;
  close(): Promise<void>;
}

/**
 * A loopback front for the demo service that serves the console's entry page under the desktop
 * host's Content Security Policy (fresh nonce each time) and passes everything else through,
 * WebSockets included. The service sees its own origin, so its origin checks and sign-on return
 * addresses work; addresses it hands out are turned back into the front's.
 */
export async function startPolicyProxy(serviceUrl: string): Promise<PolicyProxy> {
  const target = new URL(serviceUrl);
  let front = '';
  const sockets = new Set<Socket>();

  const outgoing = (headers: IncomingHttpHeaders): OutgoingHttpHeaders => {
    const result: OutgoingHttpHeaders = { ...headers, host: target.host };
    if (headers.origin) result.origin = target.origin;
    if (headers.referer) result.referer = headers.referer.replace(front, target.origin);
    result['accept-encoding'] = 'identity';
    return result;
  };

  const server = http.createServer((request, response) => {
    const path = request.url ?? '/';
    const upstream = http.request(
      {
        host: target.hostname,
        port: target.port,
        method: request.method,
        path,
        headers: outgoing(request.headers),
      },
      (answer) => {
        const headers: OutgoingHttpHeaders = { ...answer.headers };
        if (typeof headers.location === 'string') {
          headers.location = headers.location.replace(target.origin, front);
        }
        const entryPage =
          String(headers['content-type'] ?? '').startsWith('text/html') &&
          !path.startsWith('/api/');
        const ssoStart = /^\/api\/auth\/sso\/[^/]+\/start/.test(path);
        if (!entryPage && !ssoStart) {
          response.writeHead(answer.statusCode ?? 502, headers);
          answer.pipe(response);
          return;
        }
        const chunks: Buffer[] = [];
        answer.on('data', (chunk: Buffer) => chunks.push(chunk));
        answer.on('end', () => {
          let body = Buffer.concat(chunks).toString('utf8');
          if (entryPage) {
            const nonce = randomBytes(16).toString('base64');
            body = body.replaceAll('__CSP_NONCE__', nonce);
            headers['content-security-policy'] = policy(front, nonce);
          } else {
            body = body.replaceAll(target.origin, front);
          }
          headers['content-length'] = Buffer.byteLength(body);
          response.writeHead(answer.statusCode ?? 502, headers);
          response.end(body);
        });
      },
    );
    upstream.on('error', () => response.destroy());
    request.pipe(upstream);
  });

  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });

  server.on('upgrade', (request, socket: Socket, head: Buffer) => {
    const upstream = net.connect(Number(target.port), target.hostname, () => {
      let raw = `${request.method ?? 'GET'} ${request.url ?? '/'} HTTP/1.1\r\n`;
      for (const [name, value] of Object.entries(outgoing(request.headers))) {
        if (name === 'accept-encoding' || value === undefined) continue;
        for (const item of Array.isArray(value) ? value : [value]) raw += `${name}: ${item}\r\n`;
      }
      upstream.write(`${raw}\r\n`);
      upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
    sockets.add(upstream);
    upstream.on('close', () => sockets.delete(upstream));
    upstream.on('error', () => socket.destroy());
    socket.on('error', () => upstream.destroy());
  });

  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address() as AddressInfo;
  front = `http://127.0.0.1:${address.port}`;
  return {
    url: front,
    close: () =>
      new Promise<void>((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}

export interface ConsolePage {
  context: BrowserContext;
  page: Page;
  /** Content Security Policy violations and console errors naming the policy. */
  violations: string[];
}

/** A fresh browser context that reports every Content Security Policy violation. */
export async function openConsole(
  browser: Browser,
  options: { colorScheme?: 'light' | 'dark'; width?: number; height?: number } = {},
): Promise<ConsolePage> {
  const context = await browser.newContext({
    viewport: { width: options.width ?? 1280, height: options.height ?? 860 },
    colorScheme: options.colorScheme ?? 'light',
  });
  const violations: string[] = [];
  await context.exposeBinding('__reportViolation', (_source, text: string) => {
    violations.push(text);
  });
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      const report = (window as unknown as { __reportViolation: (text: string) => void })
        .__reportViolation;
      report(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) violations.push(message.text());
  });
  return { context, page, violations };
}

export async function fillSignIn(page: Page, email: string, password = PASSWORD): Promise<void> {
  await page.getByLabel('Email address').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
}

/** The account button at the foot of the sidebar, named by the person it shows. */
export function accountButton(page: Page, name: string) {
  return page.locator('.account-button').filter({ hasText: name });
}

export async function signInAs(page: Page, serviceUrl: string, email: string, name: string) {
  await page.goto(`${serviceUrl}/`);
  await fillSignIn(page, email);
  await expect(accountButton(page, name)).toBeVisible();
}
