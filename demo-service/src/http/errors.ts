import type { FastifyInstance } from 'fastify';

/**
 * Failures answer the service's error body. Unexpected ones are reported on stderr with their
 * message only: request details may carry tokens or passwords.
 */
export function registerErrorAnswers(app: FastifyInstance): void {
  app.setErrorHandler(async (failure, request, reply) => {
    const error =
      failure instanceof Error
        ? (failure as Error & { statusCode?: unknown })
        : new Error(String(failure));
    const code = (error as { statusCode?: unknown }).statusCode;
    const status = typeof code === 'number' && code >= 400 ? code : 500;
    if (status >= 500) {
      console.error(
        `demo service: ${request.method} ${request.routeOptions.url ?? '?'} failed: ${error.message}`,
      );
      return reply.code(status).send({ message: 'The service could not complete the request.' });
    }
    return reply.code(status).send({ message: error.message });
  });
}
