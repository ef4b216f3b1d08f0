/* global window, crypto, fetch, Blob, qt, QWebChannel -- page globals; QWebChannel comes from qwebchannel.js, bundled ahead of this file */
// Injected at document creation after qwebchannel.js, inside the same closure.
// Defines window.__orvaneBridge and window.orvaneBridge: invoke(command, payload, options).

// Captured before any page script runs, so that the page cannot swap them.
const post = fetch.bind(window);
const BlobType = Blob;

// A typed array travels in parts of this size, each made a Blob only when its turn comes, so
// that the page never holds a second copy of the whole body.
const PART_BYTES = 8 * 1024 * 1024;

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

let uploadAddress = null;

// Always a new Blob: one read straight from a fetch response fails as an upload body here, and
// wrapping or slicing it only adds a reference.
function partOf(payload, from, to) {
  return payload instanceof BlobType
    ? new BlobType([payload.slice(from, to)])
    : new BlobType([payload.subarray(from, to)]);
}

async function postPart(address, body) {
  try {
    const answer = await post(address, {
      method: 'POST',
      body,
      cache: 'no-store',
      credentials: 'omit',
      redirect: 'error',
      referrerPolicy: 'no-referrer',
    });
    if (answer.ok) return '';
    return (await answer.text()) || 'the host refused a raw body (' + answer.status + ')';
  } catch (error) {
    return 'a raw body could not reach the host: ' + String(error && error.message);
  }
}

// The body travels over the host's loopback upload endpoint, announced first over the channel.
async function sendRaw(object, id, command, payload, headers) {
  const size = payload instanceof BlobType ? payload.size : payload.length;
  const refused = await hostCall(object.beginRaw, id, command, size, JSON.stringify(headers));
  if (refused) throw refused;
  uploadAddress ??= hostCall(object.rawUploadUrl);
  const address = await uploadAddress;
  let failure = address ? '' : 'the OrvaneTeam upload channel is not available';
  // A Blob is already out of the page's memory and goes whole.
  const partBytes = payload instanceof BlobType ? size : PART_BYTES;
  for (let from = 0; !failure && from < size; from += partBytes) {
    const to = Math.min(size, from + partBytes);
    failure = await postPart(
      address + encodeURIComponent(id) + '/' + from,
      partOf(payload, from, to),
    );
  }
  if (failure) {
    object.cancelRaw(id);
    throw failure;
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
  const raw = payload instanceof Uint8Array || payload instanceof BlobType;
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
