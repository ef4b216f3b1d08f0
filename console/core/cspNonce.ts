/**
 * Style elements that libraries add at run time (scroll locking under dialogs) need the page's
 * nonce, or the Content Security Policy refuses them. Those libraries read it from the global
 * `__webpack_nonce__`, so the nonce of the entry page's own style element is published there.
 */
export function publishStyleNonce(doc: Document = document): void {
  const nonce = doc.querySelector<HTMLStyleElement>('style[nonce]')?.nonce;
  if (nonce && !nonce.includes('__CSP_NONCE__')) {
    (globalThis as { __webpack_nonce__?: string }).__webpack_nonce__ = nonce;
  }
}
