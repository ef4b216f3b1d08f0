/* global window, crypto, fetch, Blob, URLSearchParams, qt, QWebChannel -- page globals; QWebChannel comes from qwebchannel.js, bundled ahead of this file */
// Injected at document creation after qwebchannel.js, inside the same closure.
// Defines window.__orvaneBridge and window.orvaneBridge: invoke(command, payload, options).

// Captured before any page script runs, so that the page cannot swap them.
const post = fetch.bind(window);
const BlobType = Blob;

// A typed array travels in parts of this size, each copied into its request only when its turn
// comes, so that the page never holds a second copy of the whole body.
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

function parsed(text) {
  try {
    return JSON.parse(text);
  } catch {
    throw 'the OrvaneTeam bridge received an unreadable answer';
  }
}

function settle(id, ok, value) {
  const call = pending.get(id);
  if (!call) return;
  pending.delete(id);
  if (!ok) {
    call.reject(value);
    return;
  }
  try {
    call.resolve(parsed(value));
  } catch (failure) {
    call.reject(failure);
  }
}

function hostCall(method, ...args) {
  return new Promise((resolve) => method(...args, resolve));
}

let uploadAddress = null;

// A typed array's part goes as it is: fetch copies it into the request, and making it a Blob first
// costs the browser's blob store a registration per part. A Blob goes as a new Blob: one read
// straight from a fetch response fails as an upload body here, and wrapping it only adds a reference.
function partOf(payload, from, to) {
  if (!(payload instanceof BlobType)) return payload.subarray(from, to);
  // Each slice is one more registration with the browser's blob store; a whole body needs none.
  return new BlobType([from === 0 && to === payload.size ? payload : payload.slice(from, to)]);
}

// Resolves with the answer's text when the host took the part; throws the host's text otherwise.
async function postPart(address, body) {
  let answer;
  try {
    answer = await post(address, {
      method: 'POST',
      body,
      cache: 'no-store',
      credentials: 'omit',
      redirect: 'error',
      referrerPolicy: 'no-referrer',
    });
  } catch (error) {
    throw 'a raw body could not reach the host: ' + String(error && error.message);
  }
  const text = await answer.text();
  if (!answer.ok) throw text || 'the host refused a raw body (' + answer.status + ')';
  return text;
}

// The body travels over the host's loopback upload endpoint. Its first part announces the
// command, size and headers; the answer to its last part is the command's result.
async function sendRaw(object, id, command, payload, headers) {
  uploadAddress ??= hostCall(object.rawUpload);
  const upload = await uploadAddress;
  if (!upload.url) throw upload.error;
  const size = payload instanceof BlobType ? payload.size : payload.length;
  const announcement = new URLSearchParams({ command, size: String(size) });
  for (const [name, value] of Object.entries(headers)) announcement.append('header.' + name, value);
  // A Blob is already out of the page's memory and goes whole.
  const partBytes = payload instanceof BlobType ? Math.max(size, 1) : PART_BYTES;
  for (let from = 0; ; from += partBytes) {
    const to = Math.min(size, from + partBytes);
    const address =
      upload.url + encodeURIComponent(id) + '/' + from + (from === 0 ? '?' + announcement : '');
    let text;
    try {
      text = await postPart(address, partOf(payload, from, to));
    } catch (failure) {
      object.cancelRaw(id);
      throw failure;
    }
    if (to === size) return parsed(text);
  }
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
  if (payload instanceof Uint8Array || payload instanceof BlobType) {
    return sendRaw(object, id, command, payload, headersOf(options));
  }
  const answer = new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
  object.call(id, command, JSON.stringify(payload === undefined ? null : payload));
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
