import { avatarDataUrl, centreSquare } from './photo';

describe('centreSquare', () => {
  it.each([
    [1000, 600, { x: 200, y: 0, side: 600 }],
    [600, 1000, { x: 0, y: 200, side: 600 }],
    [256, 256, { x: 0, y: 0, side: 256 }],
    [101, 100, { x: 0.5, y: 0, side: 100 }],
  ])('%d × %d', (width, height, crop) => {
    expect(centreSquare(width, height)).toEqual(crop);
  });
});

describe('avatarDataUrl', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it('refuses a file that is not an image', async () => {
    await expect(
      avatarDataUrl(new File(['x'], 'notes.txt', { type: 'text/plain' })),
    ).rejects.toThrow('Please choose an image file.');
  });

  it('draws the centre square at 256 × 256 and encodes a JPEG at 0.85', async () => {
    const close = vi.fn();
    vi.stubGlobal(
      'createImageBitmap',
      vi.fn(async () => ({ width: 1000, height: 600, close })),
    );
    const drawImage = vi.fn();
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
      drawImage,
    } as unknown as CanvasRenderingContext2D);
    const toDataURL = vi
      .spyOn(HTMLCanvasElement.prototype, 'toDataURL')
      .mockReturnValue('data:image/jpeg;base64,AAAA');

    const photo = await avatarDataUrl(new File(['png'], 'me.png', { type: 'image/png' }));

    expect(photo).toBe('data:image/jpeg;base64,AAAA');
    expect(drawImage).toHaveBeenCalledWith(expect.anything(), 200, 0, 600, 600, 0, 0, 256, 256);
    expect(toDataURL).toHaveBeenCalledWith('image/jpeg', 0.85);
    expect(close).toHaveBeenCalled();
  });

  it('fails without a drawing surface', async () => {
    vi.stubGlobal(
      'createImageBitmap',
      vi.fn(async () => ({ width: 10, height: 10, close() {} })),
    );
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    await expect(avatarDataUrl(new File(['png'], 'me.png', { type: 'image/png' }))).rejects.toThrow(
      'Could not process the image.',
    );
  });
});
