import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { DemoContext } from '../context.js';
import { fields, text } from '../http/body.js';
import { sourceAddress } from '../http/sourceAddress.js';
import { startAdminSession } from './loginRoutes.js';
import { isAllowedReturnUrl, withSsoResult } from './ssoStore.js';

function escapeHtml(value: string): string {
  return value.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function page(title: string, body: string): string {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<style>
body{font-family:system-ui,sans-serif;background:#eef1f6;color:#1c2230;display:grid;place-items:center;min-height:100vh;margin:0}
main{background:#fff;border-radius:12px;box-shadow:0 8px 30px #0002;padding:32px;max-width:420px}
h1{font-size:1.3rem;margin:0 0 8px}p{line-height:1.5}.who{background:#f4f6fa;border-radius:8px;padding:12px}
.actions{display:flex;gap:12px;margin-top:20px}button{font:inherit;padding:10px 18px;border-radius:8px;border:1px solid #aab;cursor:pointer}
button[value=continue]{background:#2557d6;color:#fff;border-color:#2557d6}small{color:#667}
</style></head><body><main>${body}</main></body></html>`;
}

/** The console address a sign-on returns to: asked for explicitly, else the calling page's origin. */
function returnUrlFor(request: FastifyRequest, ctx: DemoContext): string | null {
  const allowed = ctx.address.allowedOrigins();
  const asked = text(fields(request.query).returnUrl);
  if (asked) return isAllowedReturnUrl(asked, allowed) ? asked : null;
  const origin = request.headers.origin;
  if (typeof origin === 'string' && allowed.includes(origin)) return `${origin}/`;
  const referer = request.headers.referer;
  if (typeof referer === 'string' && isAllowedReturnUrl(referer, allowed)) {
    const url = new URL(referer);
    return `${url.protocol}//${url.host}/`;
  }
  return `${ctx.address.baseUrl}/`;
}

export function registerSsoRoutes(app: FastifyInstance, ctx: DemoContext): void {
  app.get('/api/auth/sso/connections', async () =>
    ctx.sso.connections.map(({ id, displayName }) => ({ id, displayName })),
  );

  app.get<{ Params: { id: string } }>('/api/auth/sso/:id/start', async (request, reply) => {
    const connection = ctx.sso.connection(request.params.id);
    if (!connection)
      return reply.code(404).send({ message: 'That sign-on connection does not exist.' });
    const returnUrl = returnUrlFor(request, ctx);
    if (!returnUrl) return reply.code(400).send({ message: 'That return address is not allowed.' });
    const state = ctx.sso.begin(connection.id, returnUrl);
    return { authorizeUrl: `${ctx.address.baseUrl}/api/_demo-idp/authorize?state=${state}` };
  });

  app.get('/api/_demo-idp/authorize', async (request, reply) => {
    reply.header('Content-Security-Policy', "default-src 'none'; style-src 'unsafe-inline'");
    reply.header('Cache-Control', 'no-store');
    const state = text(fields(request.query).state) ?? '';
    const pending = ctx.sso.peek(state);
    const connection = pending ? ctx.sso.connection(pending.connectionId) : undefined;
    const admin = connection
      ? ctx.accounts.administratorByEmail(connection.administratorEmail)
      : undefined;
    if (!pending || !connection || !admin) {
      return reply
        .code(400)
        .type('text/html; charset=utf-8')
        .send(
          page(
            'Sign-in link expired',
            '<h1>This sign-in link has expired</h1><p>Return to OrvaneTeam and start single sign-on again.</p>',
          ),
        );
    }
    return reply.type('text/html; charset=utf-8').send(
      page(
        `${connection.displayName} — demo sign-in`,
        `<h1>${escapeHtml(connection.displayName)}</h1>
<p><small>Demo identity provider of the OrvaneTeam demo service</small></p>
<p>OrvaneTeam asks to sign you in as:</p>
<p class="who"><strong>${escapeHtml(admin.displayName)}</strong><br>${escapeHtml(admin.email)}</p>
<form method="post" action="/api/_demo-idp/complete">
<input type="hidden" name="state" value="${escapeHtml(state)}">
<div class="actions"><button type="submit" name="decision" value="continue">Continue</button>
<button type="submit" name="decision" value="cancel">Cancel</button></div>
</form>`,
      ),
    );
  });

  app.post('/api/_demo-idp/complete', async (request, reply) => {
    const body = fields(request.body);
    const pending = ctx.sso.take(text(body.state) ?? '');
    if (!pending) {
      return reply
        .code(400)
        .type('text/html; charset=utf-8')
        .send(
          page(
            'Sign-in link expired',
            '<h1>This sign-in link has expired</h1><p>Return to OrvaneTeam and start single sign-on again.</p>',
          ),
        );
    }
    const connection = ctx.sso.connection(pending.connectionId);
    const admin = connection
      ? ctx.accounts.administratorByEmail(connection.administratorEmail)
      : undefined;
    if (text(body.decision) !== 'continue' || !connection || !admin || admin.status !== 'Active') {
      return reply.redirect(withSsoResult(pending.returnUrl, 'error'), 303);
    }
    await startAdminSession(
      ctx,
      admin,
      reply,
      sourceAddress(request),
      `Single sign-on: ${connection.displayName}`,
    );
    return reply.redirect(withSsoResult(pending.returnUrl, 'success'), 303);
  });
}
