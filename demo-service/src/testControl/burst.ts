import type { Fleet } from '../fleet/fleet.js';

const TICK_MS = 20;

/** Emits `perSecond` machine status changes a second for `seconds` seconds; answers when done. */
export function statusBurst(fleet: Fleet, perSecond: number, seconds: number): Promise<number> {
  const machines = fleet.machines;
  const total = Math.round(perSecond * seconds);
  if (machines.length === 0 || total === 0) return Promise.resolve(0);
  const started = Date.now();
  let sent = 0;
  return new Promise((resolve) => {
    const timer = setInterval(() => {
      const due = Math.min(total, Math.round(((Date.now() - started) / 1000) * perSecond));
      while (sent < due) {
        const machine = machines[sent % machines.length];
        if (machine)
          fleet.setStatus(machine.id, machine.status === 'Online' ? 'Reconnecting' : 'Online');
        sent += 1;
      }
      if (sent >= total) {
        clearInterval(timer);
        resolve(sent);
      }
    }, TICK_MS);
  });
}
