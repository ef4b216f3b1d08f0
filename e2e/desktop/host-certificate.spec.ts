import { expect, test } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:https';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Desktop } from '../support/host';

// The host is built (scripts/build-host.sh) for https://127.0.0.1:47444 with build/certs/ca.pem as
// the service's private CA. That CA is trusted for the service's host and port only.
const SERVICE_PORT = 47444;
const certs = resolve(import.meta.dirname, '../../build/certs');

function serve(port: number, cert: string, key: string): Promise<Server> {
  const server = createServer({ cert, key }, (_request, response) => {
    response.setHeader('access-control-allow-origin', 'orvaneteam://app');
    response.end('reached');
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

function stop(server: Server): Promise<void> {
  server.closeAllConnections();
  return new Promise((done) => server.close(() => done()));
}

let desktop: Desktop;
let scratch: string;

test.beforeEach(async () => {
  desktop = await Desktop.start();
  scratch = mkdtempSync(join(tmpdir(), 'orvane-certs-'));
});

test.afterEach(async () => {
  await desktop.stop();
  rmSync(scratch, { recursive: true, force: true });
});

test('the built-in CA is trusted for the service address only, and no other certificate error is accepted', async () => {
  const demoCert = readFileSync(join(certs, 'server.pem'), 'utf8');
  const demoKey = readFileSync(join(certs, 'server-key.pem'), 'utf8');
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'rsa:2048',
      '-nodes',
      '-days',
      '2',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1',
      '-keyout',
      join(scratch, 'key.pem'),
      '-out',
      join(scratch, 'cert.pem'),
    ],
    { stdio: 'ignore' },
  );
  const foreignCert = readFileSync(join(scratch, 'cert.pem'), 'utf8');
  const foreignKey = readFileSync(join(scratch, 'key.pem'), 'utf8');

  const host = await desktop.launch();
  const page = await host.page();
  const reach = (url: string) =>
    page.evaluate(
      (address) =>
        fetch(address).then(
          (answer) => answer.text(),
          (failure) => `failed: ${String(failure)}`,
        ),
      url,
    );

  // The demo CA's certificate on another port is not the service.
  const otherPort = await serve(0, demoCert, demoKey);
  const port = (otherPort.address() as { port: number }).port;
  expect(await reach(`https://127.0.0.1:${port}/`)).toMatch(/^failed/);
  await stop(otherPort);

  // A certificate from another CA on the service's address is refused.
  const impostor = await serve(SERVICE_PORT, foreignCert, foreignKey);
  expect(await reach(`https://127.0.0.1:${SERVICE_PORT}/`)).toMatch(/^failed/);
  await stop(impostor);

  // The service's own certificate, issued by the built-in CA, is accepted.
  const service = await serve(SERVICE_PORT, demoCert, demoKey);
  expect(await reach(`https://127.0.0.1:${SERVICE_PORT}/`)).toBe('reached');
  await stop(service);
});
