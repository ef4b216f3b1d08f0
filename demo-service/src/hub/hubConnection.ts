import type { WebSocket } from 'ws';
import type { AccessClaims } from '../auth/tokens.js';
import {
  closeMessage,
  completion,
  frame,
  isInvocation,
  MessageType,
  parseMessage,
  ping,
  splitRecords,
  type HubMessage,
} from './protocol.js';

export type HubMethod = (connection: HubConnection, args: unknown[]) => unknown;

const HANDSHAKE_TIMEOUT_MS = 15_000;
const MAX_PENDING_TEXT = 1024 * 1024;

/** One client connection: handshake, invocations, pings and closing. */
export class HubConnection {
  private buffered = '';
  private handshaken = false;
  private lastHeard = Date.now();
  private readonly handshakeTimer: NodeJS.Timeout;

  constructor(
    readonly id: string,
    readonly claims: AccessClaims,
    private readonly socket: WebSocket,
    private readonly methods: ReadonlyMap<string, HubMethod>,
    private readonly onGone: (connection: HubConnection) => void,
  ) {
    this.handshakeTimer = setTimeout(() => this.abort(), HANDSHAKE_TIMEOUT_MS);
    socket.on('message', (data, isBinary) => {
      this.lastHeard = Date.now();
      const text = Array.isArray(data)
        ? Buffer.concat(data).toString('utf8')
        : Buffer.from(data as ArrayBuffer).toString('utf8');
      if (isBinary && !this.handshaken) return this.abort();
      this.receive(text);
    });
    socket.on('close', () => this.gone());
    socket.on('error', () => this.gone());
  }

  get ready(): boolean {
    return this.handshaken && this.socket.readyState === this.socket.OPEN;
  }

  send(text: string): void {
    if (this.socket.readyState === this.socket.OPEN) this.socket.send(text);
  }

  /** Sends a ping, or ends a connection that has not been heard from for `timeoutMs`. */
  keepAlive(timeoutMs: number): void {
    if (Date.now() - this.lastHeard > timeoutMs) return this.abort();
    if (this.handshaken) this.send(ping());
  }

  /** A polite close that tells the client whether to reconnect. */
  close(error: string | null, allowReconnect: boolean): void {
    if (this.handshaken) this.send(closeMessage(error, allowReconnect));
    this.socket.close(1000);
    this.gone();
  }

  /** Drops the socket without any closing message, as a lost network would. */
  abort(): void {
    this.socket.terminate();
    this.gone();
  }

  private gone(): void {
    clearTimeout(this.handshakeTimer);
    this.onGone(this);
  }

  private receive(text: string): void {
    const { records, rest } = splitRecords(this.buffered + text);
    if (rest.length > MAX_PENDING_TEXT) return this.close('The message is too large.', false);
    this.buffered = rest;
    for (const record of records) {
      if (!this.handshaken) {
        this.handshake(record);
        continue;
      }
      const message = parseMessage(record);
      if (!message) return this.close('The message could not be read.', false);
      this.handle(message);
    }
  }

  private handshake(record: string): void {
    let request: { protocol?: unknown; version?: unknown } = {};
    try {
      request = JSON.parse(record) as typeof request;
    } catch {
      request = {};
    }
    if (request.protocol !== 'json' || request.version !== 1) {
      this.send(
        frame({
          error: `The protocol '${String(request.protocol)}' version ${String(request.version)} is not supported.`,
        }),
      );
      this.socket.close(1000);
      return;
    }
    clearTimeout(this.handshakeTimer);
    this.handshaken = true;
    this.send(frame({}));
  }

  private handle(message: HubMessage): void {
    switch (message.type) {
      case MessageType.Invocation:
        if (isInvocation(message))
          void this.invoke(message.target, message.arguments, message.invocationId);
        return;
      case MessageType.StreamInvocation:
        if (typeof message.invocationId === 'string') {
          this.send(
            completion(message.invocationId, {
              error: 'Streaming methods are not offered by this hub.',
            }),
          );
        }
        return;
      case MessageType.Close:
        this.socket.close(1000);
        this.gone();
        return;
      default:
        // Pings, cancellations and stream items need no answer.
        return;
    }
  }

  private async invoke(
    target: string,
    args: unknown[],
    invocationId: string | undefined,
  ): Promise<void> {
    const method = this.methods.get(target);
    let outcome: { result: unknown } | { error: string };
    if (!method) {
      outcome = { error: `Unknown hub method '${target}'` };
    } else {
      try {
        outcome = { result: (await method(this, args)) ?? null };
      } catch (error) {
        outcome = { error: error instanceof Error ? error.message : String(error) };
      }
    }
    if (invocationId !== undefined) this.send(completion(invocationId, outcome));
  }
}
