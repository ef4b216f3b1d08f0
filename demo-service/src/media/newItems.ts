import type { MediaKind, VmItem } from '../../../console/core/wire/index.js';
import type { Random } from '../simulator/random.js';
import type { NewMediaItem } from './mediaStore.js';

/** A freshly captured recording or screenshot of a machine, keyed as the agents key them. */
export function capturedItem(
  machine: VmItem,
  kind: MediaKind,
  capturedAt: number,
  random: Random,
): NewMediaItem {
  const day = new Date(capturedAt).toISOString().slice(0, 10).replace(/-/g, '/');
  const key =
    kind === 'Recording'
      ? `rec_${random.hex(4)}-${random.hex(4)}-${random.hex(4)}`
      : `${machine.id}/${day}/shot_${random.hex(8)}`;
  return {
    key,
    kind,
    virtualMachineId: machine.id,
    employeeName: machine.employeeName,
    vmName: machine.name,
    capturedAt,
    fileExtension: kind === 'Recording' ? 'mp4' : 'jpg',
  };
}
