import type { PendingItem } from '../core/wire';

const NAME_LIMIT_UNITS = 80;
// The host refuses a path segment longer than this many UTF-8 bytes.
const SEGMENT_LIMIT_BYTES = 120;

// eslint-disable-next-line no-control-regex -- control characters are exactly what must go
const FORBIDDEN = /[<>:"/\\|?*\u0000-\u001f]/g;
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const TRAILING_DOTS_AND_SPACES = /[. ]+$/;

function utf8Length(text: string): number {
  return new TextEncoder().encode(text).length;
}

/** Cuts to the unit limit without splitting a surrogate pair, then to the host's byte limit. */
function shorten(text: string): string {
  let cut = text;
  if (cut.length > NAME_LIMIT_UNITS) {
    const end = /[\uD800-\uDBFF]/.test(cut.charAt(NAME_LIMIT_UNITS - 1))
      ? NAME_LIMIT_UNITS - 1
      : NAME_LIMIT_UNITS;
    cut = cut.slice(0, end);
  }
  if (utf8Length(cut) <= SEGMENT_LIMIT_BYTES) return cut;
  const characters = Array.from(cut);
  while (utf8Length(characters.join('')) > SEGMENT_LIMIT_BYTES) characters.pop();
  return characters.join('');
}

/** Makes a text safe as one folder or file-name piece on Windows and on the host. */
export function sanitiseName(text: string, fallback: string): string {
  const cleaned = text
    .replace(FORBIDDEN, '_')
    .replace(LONE_SURROGATE, '_')
    .replace(TRAILING_DOTS_AND_SPACES, '')
    .trim();
  if (cleaned === '') return fallback;
  // A cut can expose a trailing dot or space, which Windows cannot hold at the end of a name.
  return shorten(cleaned).replace(TRAILING_DOTS_AND_SPACES, '').trim() || fallback;
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

function shortId(item: PendingItem): string {
  const source =
    item.kind === 'Recording' ? item.key : item.key.slice(item.key.lastIndexOf('/') + 1);
  return source.replace(/[^A-Za-z0-9]/g, '').slice(0, 8);
}

function extension(item: PendingItem): string {
  if (!item.fileExtension) return item.kind === 'Recording' ? 'mp4' : 'jpg';
  return sanitiseName(item.fileExtension, 'bin');
}

/** Relative archive path: employee (machine) / date / kind folder / time_shortid.extension, local time. */
export function archiveFileName(item: PendingItem): string {
  const captured = new Date(item.capturedUtc);
  const date = `${captured.getFullYear()}-${twoDigits(captured.getMonth() + 1)}-${twoDigits(captured.getDate())}`;
  const time = [captured.getHours(), captured.getMinutes(), captured.getSeconds()]
    .map(twoDigits)
    .join('-');
  const employee = sanitiseName(`${item.employeeName} (${item.vmName})`, 'Unknown');
  const kindFolder = item.kind === 'Recording' ? 'Recordings' : 'Screenshots';
  return `${employee}/${date}/${kindFolder}/${time}_${shortId(item)}.${extension(item)}`;
}
