import { act, render, screen, waitFor } from '@testing-library/react';

import { forgetOwnCapabilities, useOwnCapabilities } from './roles';
import { jsonAnswer, stubService } from './testing/fetchStub';

function Probe({ name }: { name: string }) {
  const own = useOwnCapabilities();
  return (
    <span data-testid={name}>
      {own.loaded ? 'loaded' : 'loading'}:{own.has('DeleteRecordings') ? 'yes' : 'no'}
    </span>
  );
}

afterEach(() => {
  forgetOwnCapabilities();
  vi.unstubAllGlobals();
});

describe('useOwnCapabilities', () => {
  it('tests false until loaded, shares one request and asks again after forgetting', async () => {
    let granted = ['DeleteRecordings'];
    const service = stubService({
      'GET /api/administrators/me/capabilities': () => jsonAnswer(200, { capabilities: granted }),
    });
    render(
      <>
        <Probe name="a" />
        <Probe name="b" />
      </>,
    );
    expect(screen.getByTestId('a')).toHaveTextContent('loading:no');
    await waitFor(() => expect(screen.getByTestId('a')).toHaveTextContent('loaded:yes'));
    expect(screen.getByTestId('b')).toHaveTextContent('loaded:yes');
    expect(service.requests).toHaveLength(1);

    granted = [];
    act(() => forgetOwnCapabilities());
    await waitFor(() => expect(screen.getByTestId('a')).toHaveTextContent('loaded:no'));
    expect(screen.getByTestId('b')).toHaveTextContent('loaded:no');
    expect(service.requests).toHaveLength(2);
  });
});
