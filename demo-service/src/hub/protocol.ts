/** The SignalR hub protocol's JSON encoding: records separated by 0x1e. */
export const RECORD_SEPARATOR = '\u001e';

export const MessageType = {
  Invocation: 1,
  StreamItem: 2,
  Completion: 3,
  StreamInvocation: 4,
  CancelInvocation: 5,
  Ping: 6,
  Close: 7,
} as const;

export interface InvocationMessage {
  type: 1;
  invocationId?: string;
  target: string;
  arguments: unknown[];
}

export type HubMessage = { type: number; [key: string]: unknown };

export function frame(message: object): string {
  return JSON.stringify(message) + RECORD_SEPARATOR;
}

/** Splits a text frame into records; a trailing partial record is handed back as `rest`. */
export function splitRecords(buffered: string): { records: string[]; rest: string } {
  const parts = buffered.split(RECORD_SEPARATOR);
  const rest = parts.pop() ?? '';
  return { records: parts.filter((p) => p.length > 0), rest };
}

export function parseMessage(record: string): HubMessage | null {
  try {
    const value: unknown = JSON.parse(record);
    if (
      typeof value !== 'object' ||
      value === null ||
      typeof (value as { type?: unknown }).type !== 'number'
    ) {
      return null;
    }
    return value as HubMessage;
  } catch {
    return null;
  }
}

export function isInvocation(message: HubMessage): message is HubMessage & InvocationMessage {
  return (
    message.type === MessageType.Invocation &&
    typeof message.target === 'string' &&
    Array.isArray(message.arguments) &&
    (message.invocationId === undefined || typeof message.invocationId === 'string')
  );
}

export const ping = (): string => frame({ type: MessageType.Ping });

export const invocation = (target: string, args: unknown[]): string =>
  frame({ type: MessageType.Invocation, target, arguments: args });

export const completion = (
  invocationId: string,
  outcome: { result: unknown } | { error: string },
): string => frame({ type: MessageType.Completion, invocationId, ...outcome });

export const closeMessage = (error: string | null, allowReconnect: boolean): string =>
  frame(
    error === null
      ? { type: MessageType.Close, allowReconnect }
      : { type: MessageType.Close, error, allowReconnect },
  );
