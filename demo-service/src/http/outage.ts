import type { FastifyInstance } from 'fastify';
import type { Outage } from '../context.js';

export const UNAVAILABLE = 'The service is temporarily unavailable. Please try again shortly.';

/** While an outage lasts every service call answers 503; test control keeps working. */
export function registerOutage(app: FastifyInstance, outage: Outage): void {
  app.addHook('onRequest', async (request, reply) => {
    if (outage.downUntil <= Date.now()) return;
    const url = request.url;
    if (url.startsWith('/api/_test/')) return;
    if (url.startsWith('/api/') || url.startsWith('/hubs/')) {
      await reply.code(503).header('Retry-After', '5').send({ message: UNAVAILABLE });
    }
  });
}
