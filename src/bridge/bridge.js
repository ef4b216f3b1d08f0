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
const session = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(36)).join('');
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

function toBase64(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  }
  return btoa(binary);
}

async function sendRaw(object, id, command, bytes, headers) {
  const refused = await hostCall(object.beginRaw, id, command, bytes.length, JSON.stringify(headers));
  if (refused) throw refused;
  const inFlight = [];
  for (let offset = 0; offset < bytes.length; offset += CHUNK_BYTES) {
    const text = toBase64(bytes.subarray(offset, offset + CHUNK_BYTES));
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
  Object.defineProperty(window, name, { value: bridge, writable: false, configurable: false, enumerable: false });
}
