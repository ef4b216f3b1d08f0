import {
  ApiError,
  clearHadSession,
  combinedSignIn,
  currentAdministratorId,
  currentRole,
  employeeRequest,
  employeeSignIn,
  employeeSignOut,
  getAccessToken,
  hadSession,
  hasEmployeeToken,
  markHadSession,
  serviceRequest,
  sessionRefresh,
  setAccessToken,
  setEmployeeToken,
  setSessionExpiredHandler,
  signOut,
} from './api';
import { emptyAnswer, jsonAnswer, stubService, tokenWith } from './testing/fetchStub';

const OLD = tokenWith({ sub: 'admin-1', role: 'Administrator' });
const NEW = tokenWith({ sub: 'admin-1', role: 'Administrator', renewed: true });

beforeEach(() => {
  setAccessToken(null);
  setEmployeeToken(null);
  setSessionExpiredHandler(null);
  localStorage.clear();
  sessionStorage.clear();
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

/** A protected route that answers 401 unless the renewed token is presented. */
function guarded(body: unknown) {
  return ({ headers }: { headers: Headers }) =>
    headers.get('Authorization') === `Bearer ${NEW}`
      ? jsonAnswer(200, body)
      : jsonAnswer(401, { message: 'expired' });
}

describe('service request', () => {
  it('sets the client header, bearer, JSON type and cookies', async () => {
    const service = stubService({ 'POST /api/things': () => jsonAnswer(200, {}) });
    setAccessToken(OLD);
    await serviceRequest('/api/things', {
      method: 'POST',
      body: '{}',
      headers: { 'X-OrvaneTeam-Client': 'someone else', 'X-Extra': '1' },
    });
    const [request] = service.requests;
    expect(request?.url.href).toBe(`${window.location.origin}/api/things`);
    expect(request?.headers.get('X-OrvaneTeam-Client')).toBe('admin-web (web)');
    expect(request?.headers.get('Authorization')).toBe(`Bearer ${OLD}`);
    expect(request?.headers.get('Content-Type')).toBe('application/json');
    expect(request?.headers.get('X-Extra')).toBe('1');
    expect(request?.init.credentials).toBe('include');
  });

  it.each([
    ['no body', undefined, undefined, null],
    ['form data', new FormData(), undefined, null],
    ['a caller type', 'text', 'text/plain', 'text/plain'],
  ])('content type with %s', async (_case, body, callerType, expected) => {
    const service = stubService({ 'POST /api/x': () => emptyAnswer() });
    await serviceRequest('/api/x', {
      method: 'POST',
      body,
      headers: callerType ? { 'Content-Type': callerType } : {},
    });
    expect(service.requests[0]?.headers.get('Content-Type')).toBe(expected);
    expect(service.requests[0]?.headers.has('Authorization')).toBe(false);
  });

  it('three concurrent 401s share one refresh and are each re-sent once', async () => {
    const service = stubService({
      'GET /api/a': guarded({ a: 1 }),
      'GET /api/b': guarded({ b: 1 }),
      'GET /api/c': guarded({ c: 1 }),
      'POST /api/auth/refresh': async () => {
        await new Promise((resolve) => setTimeout(resolve, 10));
        return jsonAnswer(200, { accessToken: NEW });
      },
    });
    setAccessToken(OLD);
    const answers = await Promise.all(
      ['/api/a', '/api/b', '/api/c'].map((path) => serviceRequest(path)),
    );
    expect(answers.map((answer) => answer.status)).toEqual([200, 200, 200]);
    expect(service.calls('POST', '/api/auth/refresh')).toHaveLength(1);
    for (const path of ['/api/a', '/api/b', '/api/c']) {
      const sent = service.calls('GET', path);
      expect(sent).toHaveLength(2);
      expect(sent[1]?.headers.get('Authorization')).toBe(`Bearer ${NEW}`);
    }
    expect(getAccessToken()).toBe(NEW);
    const refresh = service.calls('POST', '/api/auth/refresh')[0];
    expect(refresh?.headers.get('X-OrvaneTeam-Client')).toBe('admin-web (web)');
    expect(refresh?.init.credentials).toBe('include');
    expect(refresh?.init.body).toBeUndefined();
  });

  it('a refused refresh clears the token, calls the expiry handler and hands back the 401', async () => {
    const expired = vi.fn();
    setSessionExpiredHandler(expired);
    const service = stubService({
      'GET /api/a': () => jsonAnswer(401, {}),
      'POST /api/auth/refresh': () => jsonAnswer(401, {}),
    });
    setAccessToken(OLD);
    const answer = await serviceRequest('/api/a');
    expect(answer.status).toBe(401);
    expect(getAccessToken()).toBeNull();
    expect(expired).toHaveBeenCalledTimes(1);
    expect(service.calls('GET', '/api/a')).toHaveLength(1);
  });

  it('a retry answered 401 again is handed back without a second refresh or expiry', async () => {
    const expired = vi.fn();
    setSessionExpiredHandler(expired);
    const service = stubService({
      'GET /api/a': () => jsonAnswer(401, {}),
      'POST /api/auth/refresh': () => jsonAnswer(200, { accessToken: NEW }),
    });
    const answer = await serviceRequest('/api/a');
    expect(answer.status).toBe(401);
    expect(service.calls('POST', '/api/auth/refresh')).toHaveLength(1);
    expect(service.calls('GET', '/api/a')).toHaveLength(2);
    expect(expired).not.toHaveBeenCalled();
  });

  it.each([
    ['unreachable', () => Promise.reject(new TypeError('Failed to fetch'))],
    ['a 2xx that is not JSON', () => Promise.resolve(new Response('<html>', { status: 200 }))],
  ])('a refresh that is %s fails the request and keeps the token', async (_case, refresh) => {
    const expired = vi.fn();
    setSessionExpiredHandler(expired);
    stubService({ 'GET /api/a': () => jsonAnswer(401, {}), 'POST /api/auth/refresh': refresh });
    setAccessToken(OLD);
    await expect(serviceRequest('/api/a')).rejects.toThrow();
    expect(getAccessToken()).toBe(OLD);
    expect(expired).not.toHaveBeenCalled();
    // The in-flight marker is cleared: the next refresh asks again.
    stubService({ 'POST /api/auth/refresh': () => jsonAnswer(200, { accessToken: NEW }) });
    await expect(sessionRefresh()).resolves.toBe(true);
  });

  it('never refreshes for the refresh call itself or when refreshing is off', async () => {
    const service = stubService({
      'POST /api/auth/refresh': () => jsonAnswer(401, {}),
      'GET /api/a': () => jsonAnswer(401, {}),
    });
    expect((await serviceRequest('/api/auth/refresh', { method: 'POST' })).status).toBe(401);
    expect((await serviceRequest('/api/a', {}, false)).status).toBe(401);
    expect(service.requests).toHaveLength(2);
  });

  it('holds the cross-window lock around the refresh call where locks exist', async () => {
    const held: string[] = [];
    const request = vi.fn(
      async (name: string, _options: LockOptions, callback: () => Promise<boolean>) => {
        held.push(name);
        return callback();
      },
    );
    vi.stubGlobal('navigator', { ...navigator, locks: { request } });
    stubService({ 'POST /api/auth/refresh': () => jsonAnswer(200, { accessToken: NEW }) });
    await expect(sessionRefresh()).resolves.toBe(true);
    expect(held).toEqual(['orvanepro-refresh-token']);
    expect(request.mock.calls[0]?.[1]).toEqual({ mode: 'exclusive' });
  });
});

describe('sign-in', () => {
  it('a second-factor answer leaves no token and no had-session flag; an empty code is null', async () => {
    const service = stubService({
      'POST /api/auth/login': () => jsonAnswer(200, { mfaRequired: true }),
    });
    await expect(combinedSignIn('a@b.test', 'pw', '')).resolves.toBe('mfa-required');
    expect(getAccessToken()).toBeNull();
    expect(hadSession()).toBe(false);
    const login = service.calls('POST', '/api/auth/login')[0];
    expect(login?.body).toEqual({ email: 'a@b.test', password: 'pw', totpCode: null });
    expect(login?.init.credentials).toBe('include');
    expect(login?.headers.get('X-OrvaneTeam-Client')).toBe('admin-web (web)');
  });

  it('an administrator sign-in stores the token and marks the session', async () => {
    const token = tokenWith({ sub: 'id-7', role: ['SuperAdministrator'] });
    stubService({ 'POST /api/auth/login': () => jsonAnswer(200, { accessToken: token }) });
    await expect(combinedSignIn('a@b.test', 'pw', '123456')).resolves.toBe('admin');
    expect(getAccessToken()).toBe(token);
    expect(hadSession()).toBe(true);
    expect(currentRole()).toBe('SuperAdministrator');
    expect(currentAdministratorId()).toBe('id-7');
  });

  it('a 429 stops with its text and sends no employee login', async () => {
    const service = stubService({ 'POST /api/auth/login': () => jsonAnswer(429, {}) });
    const failure = await combinedSignIn('a@b.test', 'pw', null).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).message).toBe(
      'Too many attempts. Please wait a minute and try again.',
    );
    expect(service.calls('POST', '/api/employee/auth/login')).toHaveLength(0);
  });

  it.each([
    ['a 401', () => jsonAnswer(401, { message: 'Invalid email or password.' })],
    ['an unreachable service', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('%s falls through to the employee login, whose failure is raised', async (_case, admin) => {
    const service = stubService({
      'POST /api/auth/login': admin,
      'POST /api/employee/auth/login': () => jsonAnswer(401, {}),
    });
    await expect(combinedSignIn('e@b.test', 'pw', '999999')).rejects.toMatchObject({
      name: 'ApiError',
      status: 401,
      message: 'Sign in failed.',
    });
    const employee = service.calls('POST', '/api/employee/auth/login')[0];
    expect(employee?.body).toEqual({ email: 'e@b.test', password: 'pw' });
    expect(employee?.init.credentials).toBe('omit');
  });

  it('an employee account signs in through the fall-through', async () => {
    stubService({
      'POST /api/auth/login': () => jsonAnswer(401, {}),
      'POST /api/employee/auth/login': () =>
        jsonAnswer(200, { accessToken: 'emp-token', employee: { id: 'e1' } }),
    });
    await expect(combinedSignIn('e@b.test', 'pw', null)).resolves.toBe('employee');
    expect(hasEmployeeToken()).toBe(true);
    expect(sessionStorage.getItem('orvanepro.employee.token')).toBe('emp-token');
    expect(getAccessToken()).toBeNull();
  });

  it('an employee 429 uses the attempts text', async () => {
    stubService({ 'POST /api/employee/auth/login': () => jsonAnswer(429, {}) });
    await expect(employeeSignIn('e@b.test', 'pw')).rejects.toThrow(
      'Too many attempts. Please wait a minute and try again.',
    );
  });
});

describe('employee client', () => {
  it('a 401 clears the token; the next call goes without a bearer', async () => {
    const service = stubService({ 'GET /api/employee/me': () => jsonAnswer(401, {}) });
    setEmployeeToken('emp');
    await employeeRequest('/api/employee/me');
    await employeeRequest('/api/employee/me');
    const [first, second] = service.requests;
    expect(first?.headers.get('Authorization')).toBe('Bearer emp');
    expect(first?.init.credentials).toBe('omit');
    expect(second?.headers.has('Authorization')).toBe(false);
    expect(hasEmployeeToken()).toBe(false);
    expect(sessionStorage.getItem('orvanepro.employee.token')).toBeNull();
  });

  it('sign-out tells the service with the token and forgets it at once', () => {
    const service = stubService({ 'POST /api/employee/logout': () => emptyAnswer() });
    setEmployeeToken('emp');
    employeeSignOut();
    expect(hasEmployeeToken()).toBe(false);
    expect(service.requests[0]?.headers.get('Authorization')).toBe('Bearer emp');
  });

  it('reads the stored token once when the console loads', async () => {
    sessionStorage.setItem('orvanepro.employee.token', 'from-before');
    vi.resetModules();
    const fresh = await import('./employeeApi');
    expect(fresh.hasEmployeeToken()).toBe(true);
  });
});

describe('sign-out and the had-session flag', () => {
  it('signs out through the service request and clears token and flag', async () => {
    const service = stubService({ 'POST /api/auth/logout': () => emptyAnswer() });
    setAccessToken(OLD);
    markHadSession();
    expect(localStorage.getItem('orvanepro.hadSession')).toBe('1');
    await signOut();
    expect(service.requests[0]?.headers.get('Authorization')).toBe(`Bearer ${OLD}`);
    expect(getAccessToken()).toBeNull();
    expect(hadSession()).toBe(false);
  });

  it('still ends the session when the service cannot be reached', async () => {
    stubService({ 'POST /api/auth/logout': () => Promise.reject(new TypeError('offline')) });
    setAccessToken(OLD);
    await expect(signOut()).resolves.toBeUndefined();
    expect(getAccessToken()).toBeNull();
  });

  it('storage that throws never stops a sign-in', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    stubService({
      'POST /api/auth/login': () => jsonAnswer(200, { accessToken: OLD }),
      'POST /api/employee/auth/login': () =>
        jsonAnswer(200, { accessToken: 'emp', employee: { id: 'e' } }),
    });
    await expect(combinedSignIn('a@b.test', 'pw', null)).resolves.toBe('admin');
    expect(hadSession()).toBe(false);
    expect(() => clearHadSession()).not.toThrow();
    await expect(employeeSignIn('e@b.test', 'pw')).resolves.toEqual({ id: 'e' });
    expect(hasEmployeeToken()).toBe(true);
  });

  it('without a token there is no role and no id', () => {
    expect(currentRole()).toBeNull();
    expect(currentAdministratorId()).toBeNull();
  });
});
