import { describe, expect, it } from 'vitest';
import { startDemoService } from '../../e2e/support/demoService.js';

describe('end-to-end helper', () => {
  it('starts the real service with test control, drives it and stops it', async () => {
    const service = await startDemoService({ args: ['--no-simulator'] });
    try {
      expect(service.url).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/);
      expect(await service.control.hubConnections()).toEqual({ count: 0, running: true });
      const { items } = await service.control.addPendingMedia({
        count: 2,
        kind: 'Screenshot',
        virtualMachineId: 'vm-3',
      });
      expect(items.map((i) => i.virtualMachineId)).toEqual(['vm-3', 'vm-3']);
      const all = await service.control.mediaItems();
      expect(all.items.map((i) => i.key)).toEqual(expect.arrayContaining(items.map((i) => i.key)));
      await service.control.setMachineStatus('vm-3', 'Offline');
      await service.control.outage(30);
      expect((await fetch(`${service.url}/api/auth/sso/connections`)).status).toBe(503);
      await service.control.outage(0);
      expect((await fetch(`${service.url}/api/auth/sso/connections`)).status).toBe(200);
      await expect(service.control.setMachineStatus('vm-404', 'Online')).rejects.toThrow(/404/);
    } finally {
      await service.stop();
    }
    await expect(fetch(`${service.url}/api/auth/sso/connections`)).rejects.toThrow();
  });
});
