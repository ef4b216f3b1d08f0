import type { Page } from 'puppeteer-core';

/**
 * Calls the host's bridge object over the page's QWebChannel transport directly, as any script
 * in the page could, below the injected bridge. It takes the transport over, so the page's own
 * bridge stops hearing answers: reload the page before using the bridge again.
 */
export function callHost(page: Page, method: string, args: unknown[]): Promise<unknown> {
  return page.evaluate(
    async (name, values) => {
      interface Transport {
        send(message: string): void;
        onmessage: (message: { data: string }) => void;
      }
      interface Channel {
        send(message: Record<string, unknown>): Promise<unknown>;
        methods: Promise<Map<string, number>>;
      }
      const page = window as unknown as { qt: { webChannelTransport: Transport } } & {
        __hostChannel?: Channel;
      };
      if (!page.__hostChannel) {
        const transport = page.qt.webChannelTransport;
        const waiting = new Map<number, (data: unknown) => void>();
        transport.onmessage = (message) => {
          const parsed = JSON.parse(message.data) as { type: number; id?: number; data?: unknown };
          if (parsed.type === 10 && parsed.id !== undefined) waiting.get(parsed.id)?.(parsed.data);
        };
        let next = 1000;
        const send = (message: Record<string, unknown>) =>
          new Promise<unknown>((done) => {
            const id = next++;
            waiting.set(id, done);
            transport.send(JSON.stringify({ ...message, id }));
          });
        const methods = send({ type: 3 }).then((init) => {
          const described = init as { orvaneHost: { methods: [string, number][] } };
          return new Map(described.orvaneHost.methods);
        });
        page.__hostChannel = { send, methods };
      }
      const channel = page.__hostChannel;
      const method = (await channel.methods).get(name);
      if (method === undefined) throw new Error(`the bridge object has no method ${name}`);
      return channel.send({ type: 6, object: 'orvaneHost', method, args: values });
    },
    method,
    args,
  );
}
