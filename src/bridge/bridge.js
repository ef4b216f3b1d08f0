/* global window, crypto, fetch, Blob, qt, QWebChannel -- page globals; QWebChannel comes from qwebchannel.js, bundled ahead of this file */
// Injected at document creation after qwebchannel.js, inside the same closure.
// Defines window.__orvaneBridge and window.orvaneBridge: invoke(command, payload, options).

// Captured before any page script runs, so that the page cannot swap them.
const post = fetch.bind(window);
const BlobType = Blob;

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

// The body travels over the host's loopback upload endpoint, announced first over the channel.
async function sendRaw(object, id, command, body, headers) {
  const refused = await hostCall(object.beginRaw, id, command, body.size, JSON.stringify(headers));
  if (refused) throw refused;
  uploadAddress ??= hostCall(object.rawUploadUrl);
  const address = await uploadAddress;
  let failure = address ? '' : 'the OrvaneTeam upload channel is not available';
  if (address) {
    try {
      const answer = await post(address + encodeURIComponent(id), {
        method: 'POST',
        body,
        cache: 'no-store',
        credentials: 'omit',
        redirect: 'error',
        referrerPolicy: 'no-referrer',
      });
      if (!answer.ok) {
        failure = (await answer.text()) || 'the host refused a raw body (' + answer.status + ')';
      }
    } catch (error) {
      failure = 'a raw body could not reach the host: ' + String(error && error.message);
    }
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
      // Always a new Blob: one read straight from a fetch response fails as an upload body here,
      // and wrapping it only adds a reference.
      const body = new BlobType([payload]);
      await sendRaw(object, id, command, body, headersOf(options));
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
