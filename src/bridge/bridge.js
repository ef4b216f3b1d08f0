/* global window, crypto, TextDecoder, btoa, qt, QWebChannel -- page globals; QWebChannel comes from qwebchannel.js, bundled ahead of this file */
// Injected at document creation after qwebchannel.js, inside the same closure.
// Defines window.__orvaneBridge and window.orvaneBridge: invoke(command, payload, options).

// Raw bodies go in chunks of a multiple of three bytes, so that only the last one is padded.
const CHUNK_BYTES = 3 * 1024 * 1024;
const CHUNKS_IN_FLIGHT = 2;

const transport = typeof qt === 'object' && qt !== null ? qt.webChannelTransport : undefined;
const host = new Promise((resolve, reject) => {
  if (!transport) {
    reject('the OrvaneTeam bridge is not available on this page');
    return;
  }
  new QWebChannel(transport, (channel) => {
    const object = channel.objects.orvaneHost;
    object.answered.connect(settle);
    resolve(object);
  });
});
host.catch(() => undefined);

const pending = new Map();
const session = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(36)).join(
  '',
);
let counter = 0;

function settle(id, ok, value) {
  const call = pending.get(id);
  if (!call) return;
  pending.delete(id);
  if (!ok) {
    call.reject(value);
    return;
  }
  try {
    call.resolve(JSON.parse(value));
  } catch {
    call.reject('the OrvaneTeam bridge received an unreadable answer');
  }
}

function hostCall(method, ...args) {
  return new Promise((resolve) => method(...args, resolve));
}

// Base64 through a table of 12-bit pairs: three bytes become one 32-bit word of four ASCII
// characters, and TextDecoder turns the words into a string in one pass.
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const PAIRS = new Uint16Array(4096);
for (let i = 0; i < 4096; i += 1) {
  PAIRS[i] = ALPHABET.charCodeAt(i >> 6) | (ALPHABET.charCodeAt(i & 63) << 8);
}
const LITTLE_ENDIAN = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
const ascii = new TextDecoder();

// `words` is reused from chunk to chunk, sparing a fresh buffer (and its page faults) each time.
function toBase64(bytes, words) {
  if (!LITTLE_ENDIAN) {
    let binary = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(binary);
  }
  const whole = bytes.length - (bytes.length % 3);
  let w = 0;
  for (let i = 0; i < whole; i += 3) {
    const n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    words[w++] = PAIRS[n >> 12] | (PAIRS[n & 4095] << 16);
  }
  let text = ascii.decode(new Uint8Array(words.buffer, 0, w * 4));
  if (whole < bytes.length) {
    const second = whole + 1 < bytes.length;
    const n = (bytes[whole] << 16) | (second ? bytes[whole + 1] << 8 : 0);
    text +=
      ALPHABET[n >> 18] + ALPHABET[(n >> 12) & 63] + (second ? ALPHABET[(n >> 6) & 63] : '=') + '=';
  }
  return text;
}

async function sendRaw(object, id, command, bytes, headers) {
  const refused = await hostCall(
    object.beginRaw,
    id,
    command,
    bytes.length,
    JSON.stringify(headers),
  );
  if (refused) throw refused;
  const inFlight = [];
  const words = new Uint32Array(Math.ceil(Math.min(CHUNK_BYTES, bytes.length) / 3));
  for (let offset = 0; offset < bytes.length; offset += CHUNK_BYTES) {
    const text = toBase64(bytes.subarray(offset, offset + CHUNK_BYTES), words);
    inFlight.push(hostCall(object.rawChunk, id, offset, text));
    if (inFlight.length >= CHUNKS_IN_FLIGHT) {
      const failure = await inFlight.shift();
      if (failure) throw failure;
    }
  }
  for (const chunk of inFlight) {
    const failure = await chunk;
    if (failure) throw failure;
  }
  object.finishRaw(id);
}

function headersOf(options) {
  const headers = {};
  const given = options && typeof options === 'object' ? options.headers : undefined;
  if (given && typeof given === 'object') {
    for (const [name, value] of Object.entries(given)) headers[name.toLowerCase()] = String(value);
  }
  return headers;
}

async function invoke(command, payload, options) {
  if (typeof command !== 'string') throw 'the command name must be a string';
  const object = await host;
  counter += 1;
  const id = session + '-' + counter;
  const answer = new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
  const raw = payload instanceof Uint8Array;
  try {
    if (raw) {
      await sendRaw(object, id, command, payload, headersOf(options));
    } else {
      object.call(id, command, JSON.stringify(payload === undefined ? null : payload));
    }
  } catch (failure) {
    pending.delete(id);
    throw failure;
  }
  return answer;
}

const bridge = Object.freeze({ invoke });
for (const name of ['__orvaneBridge', 'orvaneBridge']) {
  Object.defineProperty(window, name, {
    value: bridge,
    writable: false,
    configurable: false,
    enumerable: false,
  });
}
