import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'puppeteer-core';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const CERTS = join(repoRoot, 'build/certs');
export const SERVICE_URL = 'https://127.0.0.1:47444';
export const EMAIL = 'super@demo.orvaneteam.test';
export const PASSWORD = 'DemoPass-2026';

/** The demo certificates the test build of the host trusts; made once, kept afterwards. */
export function ensureDemoCerts(): void {
  if (existsSync(join(CERTS, 'ca.pem'))) return;
  execFileSync(join(repoRoot, 'scripts/demo-certs.sh'), [CERTS], { stdio: 'ignore' });
}

interface Answer {
  status: number;
  body: Buffer;
}

function request(
  baseUrl: string,
  method: string,
  path: string,
  headers: Record<string, string>,
  body?: string,
): Promise<Answer> {
  const url = new URL(path, baseUrl);
  const secure = url.protocol === 'https:';
  return new Promise((done, fail) => {
    const call = (secure ? https : http).request(
      url,
      { method, headers, ...(secure ? { ca: readFileSync(join(CERTS, 'ca.pem')) } : {}) },
      (answer) => {
        const chunks: Buffer[] = [];
        answer.on('data', (chunk: Buffer) => chunks.push(chunk));
        answer.on('end', () =>
          done({ status: answer.statusCode ?? 0, body: Buffer.concat(chunks) }),
        );
        answer.on('error', fail);
      },
    );
    call.on('error', fail);
    if (body !== undefined) call.write(body);
    call.end();
  });
}

/** The service as an administrator sees it, outside the console: for checking what it holds. */
export class ServiceClient {
  private constructor(
    readonly baseUrl: string,
    private readonly token: string,
  ) {}

  static async signIn(baseUrl = SERVICE_URL): Promise<ServiceClient> {
    const answer = await request(
      baseUrl,
      'POST',
      '/api/auth/login',
      { 'Content-Type': 'application/json' },
      JSON.stringify({ email: EMAIL, password: PASSWORD, totpCode: null }),
    );
    if (answer.status !== 200) throw new Error(`sign-in answered ${answer.status}`);
    const { accessToken } = JSON.parse(answer.body.toString('utf8')) as { accessToken: string };
    return new ServiceClient(baseUrl, accessToken);
  }

  get bearer(): string {
    return `Bearer ${this.token}`;
  }

  async get(path: string): Promise<Buffer> {
    const answer = await request(this.baseUrl, 'GET', path, { Authorization: this.bearer });
    if (answer.status !== 200) throw new Error(`GET ${path} answered ${answer.status}`);
    return answer.body;
  }

  async json<T>(path: string): Promise<T> {
    return JSON.parse((await this.get(path)).toString('utf8')) as T;
  }
}

export function sha256(bytes: Buffer): string {
  return createHash('sha256').update(bytes).digest('hex');
}

/** Every file under the folder, as relative paths with forward slashes. */
export function filesUnder(folder: string): string[] {
  const found: string[] = [];
  const walk = (at: string) => {
    for (const name of readdirSync(at)) {
      const path = join(at, name);
      if (statSync(path).isDirectory()) walk(path);
      else found.push(relative(folder, path).split('\\').join('/'));
    }
  };
  if (existsSync(folder)) walk(folder);
  return found.sort();
}

/** Signs in through the console's own sign-in view in the host's window. */
export async function signInThroughPage(page: Page): Promise<void> {
  await page.waitForSelector('input[type="email"]', { timeout: 60_000 });
  await page.type('input[type="email"]', EMAIL);
  await page.type('input[autocomplete="current-password"]', PASSWORD);
  await page.click('button[type="submit"]');
}
