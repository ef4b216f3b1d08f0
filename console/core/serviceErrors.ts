/** The console's record of a failed service call. */
export class ApiError extends Error {
  override readonly name = 'ApiError';
  readonly status: number;
  readonly code: string | null;

  constructor(message: string, status: number, code: string | null = null) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

export const TOO_MANY_ATTEMPTS = 'Too many attempts. Please wait a minute and try again.';

// A body that is not JSON (or was already read) counts as none.
async function bodyObject(answer: Response): Promise<Record<string, unknown> | null> {
  try {
    const value: unknown = JSON.parse(await answer.text());
    return value !== null && typeof value === 'object' ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** The service's `message`, else its `error`, else the fallback. */
export async function serviceErrorText(answer: Response, fallback: string): Promise<string> {
  const body = await bodyObject(answer);
  if (body) {
    if (body.message !== undefined && body.message !== null) return String(body.message);
    if (body.error !== undefined && body.error !== null) return String(body.error);
  }
  return fallback;
}

/** An `ApiError` with the service's `message` when it is a string, and its `code`. */
export async function errorFromAnswer(answer: Response, fallback: string): Promise<ApiError> {
  const body = await bodyObject(answer);
  const message = typeof body?.message === 'string' ? body.message : fallback;
  const code = typeof body?.code === 'string' ? body.code : null;
  return new ApiError(message, answer.status, code);
}
