import type { FastifyRequest } from 'fastify';

export function sourceAddress(request: FastifyRequest): string {
  return (request.ip ?? '').replace(/^::ffff:/, '') || 'unknown';
}
