import { readFileSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import path from 'node:path';
import fastifyCookie from '@fastify/cookie';
import Fastify, { type FastifyInstance } from 'fastify';
import { registerAccountRoutes } from './accounts/accountRoutes.js';
import { registerPermissionRoutes } from './accounts/permissionRoutes.js';
import { AuditLog } from './audit/auditLog.js';
import { registerAuditRoutes } from './audit/auditRoutes.js';
import { registerEmployeeRoutes } from './auth/employeeRoutes.js';
import { registerLoginRoutes } from './auth/loginRoutes.js';
import { registerMfaRoutes } from './auth/mfaRoutes.js';
import { RefreshSessions } from './auth/refreshSessions.js';
import { SignInLimiter } from './auth/signInLimiter.js';
import { SsoStore } from './auth/ssoStore.js';
import { registerSsoRoutes } from './auth/ssoRoutes.js';
import { TokenIssuer } from './auth/tokens.js';
import { ServiceAddress, type DemoContext } from './context.js';
import { Fleet } from './fleet/fleet.js';
import { registerFleetRoutes } from './fleet/fleetRoutes.js';
import { registerBodyParsers } from './http/bodyParsers.js';
import { registerConsoleFiles } from './http/consoleFiles.js';
import { registerCors } from './http/cors.js';
import { registerOutage } from './http/outage.js';
import { PresenceFeed } from './hub/presenceFeed.js';
import { defaultOptions, type ServerOptions } from './options.js';
import { buildAccounts, buildFleetData } from './seed/buildState.js';
import { readSeedFile } from './seed/seedFile.js';

export interface RunningServer {
  url: string;
  port: number;
  context: DemoContext;
  close(): Promise<void>;
}

function createRawServer(options: ServerOptions): (handler: http.RequestListener) => http.Server {
  if (options.http) return (handler) => http.createServer(handler);
  const key = readFileSync(path.join(options.certsDir, 'server-key.pem'));
  const cert = readFileSync(path.join(options.certsDir, 'server.pem'));
  // An HTTPS server is an HTTP server as far as Fastify's routing is concerned.
  return (handler) => https.createServer({ key, cert }, handler) as unknown as http.Server;
}

/** Builds the whole service, binds it to 127.0.0.1 and answers once it listens. */
export async function startServer(overrides: Partial<ServerOptions> = {}): Promise<RunningServer> {
  const options: ServerOptions = { ...defaultOptions(), ...overrides };
  const now = Date.now();
  const seed = await readSeedFile(options.seedFile);
  const presence = new PresenceFeed();
  const address = new ServiceAddress(!options.http);
  const context: DemoContext = {
    options,
    address,
    accounts: await buildAccounts(seed, now),
    refresh: new RefreshSessions(),
    tokens: new TokenIssuer(options.jwtKey),
    adminLimiter: new SignInLimiter(),
    employeeLimiter: new SignInLimiter(),
    audit: new AuditLog(),
    sso: new SsoStore(seed.ssoConnections),
    fleet: new Fleet(buildFleetData(seed, now, options.machines), presence),
    presence,
    outage: { downUntil: 0 },
  };

  const serverFactory = createRawServer(options);
  const app: FastifyInstance = Fastify({
    logger: false,
    serverFactory: (handler) => serverFactory(handler),
    bodyLimit: 1024 * 1024,
  });
  registerBodyParsers(app);
  registerCors(app, () => address.allowedOrigins());
  registerOutage(app, context.outage);
  await app.register(fastifyCookie);
  app.decorateRequest('admin', null);
  app.decorateRequest('claims', null);
  app.decorateRequest('employee', null);

  registerLoginRoutes(app, context);
  registerMfaRoutes(app, context);
  registerSsoRoutes(app, context);
  registerEmployeeRoutes(app, context);
  registerAccountRoutes(app, context);
  registerPermissionRoutes(app, context);
  registerAuditRoutes(app, context);
  registerFleetRoutes(app, context);
  await registerConsoleFiles(app, options.consoleDir);

  await app.listen({ host: '127.0.0.1', port: options.port });
  const bound = app.server.address();
  const port = typeof bound === 'object' && bound ? bound.port : options.port;
  address.baseUrl = `${options.http ? 'http' : 'https'}://127.0.0.1:${port}`;

  let closed: Promise<void> | null = null;
  return {
    url: address.baseUrl,
    port,
    context,
    close: () => {
      closed ??= app.close();
      return closed;
    },
  };
}
