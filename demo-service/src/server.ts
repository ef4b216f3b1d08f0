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
import { ServiceAddress, type DemoContext, type Outage } from './context.js';
import { Fleet } from './fleet/fleet.js';
import { registerFleetRoutes } from './fleet/fleetRoutes.js';
import { registerBodyParsers } from './http/bodyParsers.js';
import { registerConsoleFiles } from './http/consoleFiles.js';
import { registerCors } from './http/cors.js';
import { registerErrorAnswers } from './http/errors.js';
import { registerOutage } from './http/outage.js';
import { HubServer } from './hub/hubServer.js';
import { PresenceFeed } from './hub/presenceFeed.js';
import { MediaContent } from './media/mediaContent.js';
import { registerMediaRoutes } from './media/mediaRoutes.js';
import { MediaStore } from './media/mediaStore.js';
import { defaultOptions, type ServerOptions } from './options.js';
import { buildAccounts, buildFleetData, buildMedia } from './seed/buildState.js';
import { readSeedFile } from './seed/seedFile.js';
import { Random } from './simulator/random.js';
import { Simulator } from './simulator/simulator.js';
import { registerTestControlRoutes } from './testControl/testControlRoutes.js';

const HOUSEKEEPING_MS = 5_000;

export interface RunningServer {
  url: string;
  port: number;
  context: DemoContext;
  simulator: Simulator;
  close(): Promise<void>;
}

function createRawServer(options: ServerOptions): (handler: http.RequestListener) => http.Server {
  if (options.http) return (handler) => http.createServer(handler);
  const key = readFileSync(path.join(options.certsDir, 'server-key.pem'));
  const cert = readFileSync(path.join(options.certsDir, 'server.pem'));
  // An HTTPS server is an HTTP server as far as Fastify's routing is concerned.
  return (handler) => https.createServer({ key, cert }, handler) as unknown as http.Server;
}

async function buildContext(options: ServerOptions): Promise<DemoContext> {
  const now = Date.now();
  const seed = await readSeedFile(options.seedFile);
  const presence = new PresenceFeed();
  const address = new ServiceAddress(!options.http);
  const tokens = new TokenIssuer(options.jwtKey);
  const outage: Outage = { downUntil: 0 };
  const fleet = new Fleet(buildFleetData(seed, now, options.machines), presence);
  const media = new MediaStore(new MediaContent(options.largeMediaBytes), {
    totalBytes: seed.serverStorage.totalBytes,
    otherBytes: seed.serverStorage.usedBytes,
    freeBytesOverride: null,
    intakePaused: false,
  });
  buildMedia(seed, fleet.machines, media, now);
  return {
    options,
    address,
    accounts: await buildAccounts(seed, now),
    refresh: new RefreshSessions(),
    tokens,
    adminLimiter: new SignInLimiter(),
    employeeLimiter: new SignInLimiter(),
    audit: new AuditLog(),
    sso: new SsoStore(seed.ssoConnections),
    fleet,
    media,
    presence,
    hub: new HubServer({
      tokens,
      presence,
      outage,
      keepAliveMs: options.keepAliveMs,
      clientTimeoutMs: options.clientTimeoutMs,
      allowedOrigins: () => address.allowedOrigins(),
    }),
    outage,
  };
}

/** Builds the whole service, binds it to 127.0.0.1 and answers once it listens. */
export async function startServer(overrides: Partial<ServerOptions> = {}): Promise<RunningServer> {
  const options: ServerOptions = { ...defaultOptions(), ...overrides };
  const context = await buildContext(options);
  const serverFactory = createRawServer(options);
  const app: FastifyInstance = Fastify({
    logger: false,
    serverFactory: (handler) => serverFactory(handler),
    bodyLimit: 1024 * 1024,
  });
  registerBodyParsers(app);
  registerErrorAnswers(app);
  registerCors(app, () => context.address.allowedOrigins());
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
  registerMediaRoutes(app, context);
  context.hub.register(app);
  if (options.testControl) registerTestControlRoutes(app, context);
  await registerConsoleFiles(app, options.consoleDir);

  const simulator = new Simulator(
    context.fleet,
    context.media,
    new Random(options.simSeed),
    options.simulatorIntervalMs,
  );
  // Breaks run over and saved files expire whether or not the simulator runs.
  const housekeeping = setInterval(() => {
    context.fleet.announceOverstays();
    context.media.sweep();
  }, HOUSEKEEPING_MS);
  housekeeping.unref();
  app.addHook('onClose', async () => {
    clearInterval(housekeeping);
    simulator.stop();
    context.hub.shutdown();
  });

  await app.listen({ host: '127.0.0.1', port: options.port });
  const bound = app.server.address();
  const port = typeof bound === 'object' && bound ? bound.port : options.port;
  context.address.baseUrl = `${options.http ? 'http' : 'https'}://127.0.0.1:${port}`;
  if (options.simulator) simulator.start();

  let closed: Promise<void> | null = null;
  return {
    url: context.address.baseUrl,
    port,
    context,
    simulator,
    close: () => {
      closed ??= app.close();
      return closed;
    },
  };
}
