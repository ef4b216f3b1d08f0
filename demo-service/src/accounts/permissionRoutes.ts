import type { FastifyInstance } from 'fastify';
import { adminGuard, signedIn } from '../auth/guard.js';
import type { DemoContext } from '../context.js';
import { fields, text } from '../http/body.js';
import { sourceAddress } from '../http/sourceAddress.js';
import { ACCESS_LEVELS, ALL_CAPABILITIES, ALL_TABS, type Administrator } from './accountStore.js';

const SUPER = ['SuperAdministrator'];

export function capabilitiesOf(admin: Administrator): string[] {
  return admin.role === 'SuperAdministrator' ? [...ALL_CAPABILITIES] : [...admin.capabilities];
}

export function registerPermissionRoutes(app: FastifyInstance, ctx: DemoContext): void {
  const anyAdmin = { preHandler: adminGuard(ctx) };
  const superOnly = { preHandler: adminGuard(ctx, { roles: SUPER }) };

  /** The administrator named in the path, readable by a Super Administrator or by themselves. */
  const target = (viewer: Administrator, id: string): Administrator | 'forbidden' | undefined => {
    if (viewer.id !== id && viewer.role !== 'SuperAdministrator') return 'forbidden';
    return ctx.accounts.administrator(id);
  };

  app.get('/api/tab-permissions/me', anyAdmin, async (request) => signedIn(request).tabAccess);

  app.get<{ Params: { id: string } }>(
    '/api/tab-permissions/administrator/:id',
    anyAdmin,
    async (request, reply) => {
      const found = target(signedIn(request), request.params.id);
      if (found === 'forbidden')
        return reply.code(403).send({ message: 'You do not have permission to do this.' });
      if (!found) return reply.code(404).send({ message: 'That administrator does not exist.' });
      return found.tabAccess;
    },
  );

  app.put<{ Params: { id: string } }>(
    '/api/tab-permissions/administrator/:id',
    superOnly,
    async (request, reply) => {
      const actor = signedIn(request);
      const admin = ctx.accounts.administrator(request.params.id);
      if (!admin) return reply.code(404).send({ message: 'That administrator does not exist.' });
      const body = fields(request.body);
      const tab = text(body.tab);
      const level = text(body.level);
      if (!tab || !(ALL_TABS as readonly string[]).includes(tab)) {
        return reply.code(400).send({ message: `Unknown tab: ${String(tab)}.` });
      }
      if (!level || !(ACCESS_LEVELS as readonly string[]).includes(level)) {
        return reply.code(400).send({ message: `Unknown access level: ${String(level)}.` });
      }
      admin.tabAccess = ALL_TABS.map((t) =>
        t === tab
          ? { tab: t, level }
          : (admin.tabAccess.find((a) => a.tab === t) ?? { tab: t, level: 'None' }),
      );
      ctx.audit.record({
        eventType: 'TabAccessChanged',
        result: 'Success',
        actorId: actor.id,
        actorName: actor.displayName,
        sourceAddress: sourceAddress(request),
        targetId: admin.id,
        details: `${admin.displayName}: ${tab} ${level}`,
      });
      return admin.tabAccess;
    },
  );

  app.get('/api/administrators/me/capabilities', anyAdmin, async (request) => ({
    capabilities: capabilitiesOf(signedIn(request)),
  }));

  app.get<{ Params: { id: string } }>(
    '/api/administrators/:id/capabilities',
    anyAdmin,
    async (request, reply) => {
      const found = target(signedIn(request), request.params.id);
      if (found === 'forbidden')
        return reply.code(403).send({ message: 'You do not have permission to do this.' });
      if (!found) return reply.code(404).send({ message: 'That administrator does not exist.' });
      return { capabilities: capabilitiesOf(found) };
    },
  );

  app.put<{ Params: { id: string } }>(
    '/api/administrators/:id/capabilities',
    superOnly,
    async (request, reply) => {
      const actor = signedIn(request);
      const admin = ctx.accounts.administrator(request.params.id);
      if (!admin) return reply.code(404).send({ message: 'That administrator does not exist.' });
      if (admin.role === 'SuperAdministrator') {
        return reply
          .code(400)
          .send({ message: 'Super Administrators hold every data permission.' });
      }
      const wanted = fields(request.body).capabilities;
      if (!Array.isArray(wanted) || wanted.some((c) => typeof c !== 'string')) {
        return reply.code(400).send({ message: 'Send the complete list of data permissions.' });
      }
      const unknown = wanted.find((c) => !ALL_CAPABILITIES.includes(c as string));
      if (unknown !== undefined)
        return reply.code(400).send({ message: `Unknown data permission: ${String(unknown)}.` });
      const before = new Set(admin.capabilities);
      admin.capabilities = ALL_CAPABILITIES.filter((c) => wanted.includes(c));
      const added = admin.capabilities.filter((c) => !before.has(c));
      const removed = [...before].filter((c) => !admin.capabilities.includes(c));
      ctx.audit.record({
        eventType: 'AdministratorCapabilitiesChanged',
        result: 'Success',
        actorId: actor.id,
        actorName: actor.displayName,
        sourceAddress: sourceAddress(request),
        targetId: admin.id,
        details: `${admin.displayName}: added ${added.join(', ') || 'none'}; removed ${removed.join(', ') || 'none'}`,
      });
      return { capabilities: capabilitiesOf(admin) };
    },
  );
}
