import { ApiError, errorFromAnswer, serviceErrorText } from './serviceErrors';

function answer(status: number, body: string | null): Response {
  return new Response(body, { status });
}

const FALLBACK = 'Fallback text.';

describe('the two error-text rules', () => {
  it.each([
    [
      'message and error',
      '{"message":"From message","error":"From error"}',
      'From message',
      'From message',
    ],
    ['null message, error text', '{"message":null,"error":"From error"}', 'From error', FALLBACK],
    ['error only', '{"error":"From error"}', 'From error', FALLBACK],
    ['neither', '{"detail":"x"}', FALLBACK, FALLBACK],
    ['not JSON', '<html>oops</html>', FALLBACK, FALLBACK],
    ['empty body', null, FALLBACK, FALLBACK],
    ['numeric message', '{"message":42}', '42', FALLBACK],
    ['JSON that is not an object', '"just text"', FALLBACK, FALLBACK],
  ])('%s', async (_case, body, errorText, apiErrorText) => {
    expect(await serviceErrorText(answer(400, body), FALLBACK)).toBe(errorText);
    const error = await errorFromAnswer(answer(400, body), FALLBACK);
    expect(error.message).toBe(apiErrorText);
  });

  it('builds an ApiError with the status and a string code', async () => {
    const error = await errorFromAnswer(
      answer(403, '{"message":"Change it first.","code":"password_change_required"}'),
      FALLBACK,
    );
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe('ApiError');
    expect(error.status).toBe(403);
    expect(error.code).toBe('password_change_required');
  });

  it('ignores a code that is not a string', async () => {
    const error = await errorFromAnswer(answer(409, '{"code":7}'), FALLBACK);
    expect(error.code).toBeNull();
    expect(error.message).toBe(FALLBACK);
  });
});
