import { randomBytes } from 'node:crypto';
import type { IncomingMessage, Server } from 'node:http';
import type { Duplex } from 'node:stream';
import type { FastifyInstance } from 'fastify';
import { WebSocketServer } from 'ws';
import { bearerFromHeader } from '../auth/guard.js';
import type { AccessClaims, TokenIssuer } from '../auth/tokens.js';
import type { Outage } from '../context.js';
import { HubConnection, type HubMethod } from './hubConnection.js';
import type { PresenceFeed } from './presenceFeed.js';
import { invocation } from './protocol.js';

export const HUB_PATH = '/hubs/monitor';
const NEGOTIATED_LIFETIME_MS = 60_000;

interface Negotiated {
  connectionId: string;
  claims: AccessClaims;
  expiresAt: number;
}

export interface HubServerOptions {
  tokens: TokenIssuer;
  presence: PresenceFeed;
  outage: Outage;
  keepAliveMs: number;
  /** A client that sends nothing (not even its pings) for this long is gone. */
  clientTimeoutMs: number;
  allowedOrigins: () => readonly string[];
}

function rejectUpgrade(socket: Duplex, status: number, reason: string): void {
  socket.end(`HTTP/1.1 ${status} ${reason}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}

/**
 * The monitoring hub: negotiation, the WebSocket transport and presence broadcasts to
 * administrators. It can be stopped and started again, as a failing service would.
 */
export class HubServer {
  private readonly negotiated = new Map<string, Negotiated>();
  private readonly connections = new Set<HubConnection>();
  private readonly webSockets = new WebSocketServer({ noServer: true });
  private readonly methods = new Map<string, HubMethod>();
  private readonly keepAliveTimer: NodeJS.Timeout;
  private readonly unsubscribe: () => void;
  private stopped = false;

  constructor(private readonly options: HubServerOptions) {
    this.methods.set('GetServerTime', () => new Date().toISOString());
    this.unsubscribe = options.presence.subscribe((target, payload) =>
      this.broadcast(target, payload),
    );
    this.keepAliveTimer = setInterval(() => {
      for (const connection of this.connections) connection.keepAlive(options.clientTimeoutMs);
    }, options.keepAliveMs);
    this.keepAliveTimer.unref();
  }

  get running(): boolean {
    return !this.stopped;
  }

  get connectionCount(): number {
    return [...this.connections].filter((c) => c.ready).length;
  }

  register(app: FastifyInstance): void {
    app.post(`${HUB_PATH}/negotiate`, async (request, reply) => {
      if (this.stopped)
        return reply.code(503).send({ message: 'The live status hub is not running.' });
      const claims = await this.claimsOf(request.headers.authorization, request.query);
      if (!claims) return reply.code(401).send({ message: 'Sign in to continue.' });
      const connectionId = randomBytes(16).toString('base64url');
      const connectionToken = randomBytes(16).toString('base64url');
      this.negotiated.set(connectionToken, {
        connectionId,
        claims,
        expiresAt: Date.now() + NEGOTIATED_LIFETIME_MS,
      });
      return {
        negotiateVersion: 1,
        connectionId,
        connectionToken,
        availableTransports: [{ transport: 'WebSockets', transferFormats: ['Text'] }],
      };
    });
    this.attach(app.server);
  }

  /** Broadcasts an event to every administrator connection; answers how many heard it. */
  broadcast(target: string, payload: unknown): number {
    return this.broadcastInvocation(target, [payload]);
  }

  broadcastInvocation(target: string, args: unknown[]): number {
    const text = invocation(target, args);
    let count = 0;
    for (const connection of this.connections) {
      if (connection.ready && connection.claims.kind === 'admin') {
        connection.send(text);
        count += 1;
      }
    }
    return count;
  }

  /** Abruptly drops every connection; clients reconnect on their own. */
  dropAll(): number {
    const all = [...this.connections];
    all.forEach((c) => c.abort());
    return all.length;
  }

  /** Stops for good until `start`: negotiation is refused and connections end. */
  stop(mode: 'abrupt' | 'close'): number {
    this.stopped = true;
    this.negotiated.clear();
    const all = [...this.connections];
    for (const connection of all) {
      if (mode === 'close') connection.close('The server is shutting down.', false);
      else connection.abort();
    }
    return all.length;
  }

  start(): void {
    this.stopped = false;
  }

  /** Ends every connection as the service stops; clients may reconnect to its next run. */
  shutdown(): void {
    clearInterval(this.keepAliveTimer);
    this.unsubscribe();
    this.stopped = true;
    for (const connection of [...this.connections])
      connection.close('The server is restarting.', true);
    this.webSockets.close();
  }

  private async claimsOf(
    authorization: string | undefined,
    query: unknown,
  ): Promise<AccessClaims | null> {
    const fromHeader = bearerFromHeader(authorization);
    const fromQuery = (query as { access_token?: unknown } | null)?.access_token;
    const token =
      fromHeader ?? (typeof fromQuery === 'string' && fromQuery !== '' ? fromQuery : null);
    const claims = token ? await this.options.tokens.verify(token) : null;
    return claims?.kind === 'admin' ? claims : null;
  }

  private attach(server: Server): void {
    server.on('upgrade', (request: IncomingMessage, socket: Duplex, head: Buffer) => {
      void this.upgrade(request, socket, head);
    });
  }

  private async upgrade(request: IncomingMessage, socket: Duplex, head: Buffer): Promise<void> {
    socket.on('error', () => socket.destroy());
    const url = new URL(request.url ?? '/', 'http://hub');
    if (url.pathname !== HUB_PATH) return rejectUpgrade(socket, 404, 'Not Found');
    if (this.stopped || this.options.outage.downUntil > Date.now()) {
      return rejectUpgrade(socket, 503, 'Service Unavailable');
    }
    const origin = request.headers.origin;
    if (origin !== undefined && !this.options.allowedOrigins().includes(origin)) {
      return rejectUpgrade(socket, 403, 'Forbidden');
    }
    const claims = await this.claimsOf(
      request.headers.authorization,
      Object.fromEntries(url.searchParams),
    );
    if (!claims) return rejectUpgrade(socket, 401, 'Unauthorized');
    const token = url.searchParams.get('id') ?? '';
    const negotiated = this.negotiated.get(token);
    this.negotiated.delete(token);
    if (!negotiated || negotiated.expiresAt < Date.now() || negotiated.claims.sub !== claims.sub) {
      return rejectUpgrade(socket, 404, 'Not Found');
    }
    this.webSockets.handleUpgrade(request, socket, head, (webSocket) => {
      const connection = new HubConnection(
        negotiated.connectionId,
        claims,
        webSocket,
        this.methods,
        (gone) => this.connections.delete(gone),
      );
      this.connections.add(connection);
    });
  }
}
