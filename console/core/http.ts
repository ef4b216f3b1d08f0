import { serviceBaseUrl } from './config';

export const CLIENT_HEADER = 'X-OrvaneTeam-Client';
export const CLIENT_NAME = 'admin-web (web)';

export function serviceUrl(path: string): string {
  return serviceBaseUrl() + path;
}

/**
 * The caller's headers plus the client header (always ours), the bearer when a token is held and
 * a JSON content type for a non-multipart body whose type the caller did not set.
 */
export function requestHeaders(options: RequestInit, bearer: string | null): Headers {
  const headers = new Headers(options.headers);
  headers.set(CLIENT_HEADER, CLIENT_NAME);
  if (bearer) headers.set('Authorization', `Bearer ${bearer}`);
  const body = options.body;
  const hasBody = body !== undefined && body !== null;
  if (hasBody && !(body instanceof FormData) && !headers.has('Content-Type')) {
    headers.set('Content-Type', 'application/json');
  }
  return headers;
}

/** The JSON sign-in calls' headers. */
export function jsonClientHeaders(): Record<string, string> {
  return { 'Content-Type': 'application/json', [CLIENT_HEADER]: CLIENT_NAME };
}
