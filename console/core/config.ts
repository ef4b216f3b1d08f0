/** The monitoring service's base address: the build setting, else the origin that served the page. */
export function serviceBaseUrl(): string {
  if (__ORVANE_SERVICE_URL__) return __ORVANE_SERVICE_URL__;
  if (typeof window !== 'undefined' && /^https?:$/.test(window.location.protocol)) {
    return window.location.origin;
  }
  throw new Error('No monitoring service address was configured for this build.');
}
