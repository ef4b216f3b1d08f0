export const AVATAR_SIDE = 256;
export const AVATAR_QUALITY = 0.85;

export interface SquareCrop {
  x: number;
  y: number;
  side: number;
}

/** The largest centred square of a picture. */
export function centreSquare(width: number, height: number): SquareCrop {
  const side = Math.min(width, height);
  return { x: (width - side) / 2, y: (height - side) / 2, side };
}

export class PhotoError extends Error {}

async function decode(
  file: Blob,
): Promise<{ image: CanvasImageSource; width: number; height: number; release: () => void }> {
  if (typeof createImageBitmap === 'function') {
    const bitmap = await createImageBitmap(file);
    return {
      image: bitmap,
      width: bitmap.width,
      height: bitmap.height,
      release: () => bitmap.close(),
    };
  }
  const address = URL.createObjectURL(file);
  const image = new Image();
  image.src = address;
  try {
    await image.decode();
  } catch (failure) {
    URL.revokeObjectURL(address);
    throw failure;
  }
  return {
    image,
    width: image.naturalWidth,
    height: image.naturalHeight,
    release: () => URL.revokeObjectURL(address),
  };
}

/** A chosen picture as a 256 × 256 JPEG data URL cropped to its centre square. */
export async function avatarDataUrl(file: File): Promise<string> {
  if (!file.type.startsWith('image/')) throw new PhotoError('Please choose an image file.');
  let decoded;
  try {
    decoded = await decode(file);
  } catch {
    throw new PhotoError('Could not process the image.');
  }
  try {
    const canvas = document.createElement('canvas');
    canvas.width = AVATAR_SIDE;
    canvas.height = AVATAR_SIDE;
    const context = canvas.getContext('2d');
    if (!context) throw new PhotoError('Could not process the image.');
    const crop = centreSquare(decoded.width, decoded.height);
    context.drawImage(
      decoded.image,
      crop.x,
      crop.y,
      crop.side,
      crop.side,
      0,
      0,
      AVATAR_SIDE,
      AVATAR_SIDE,
    );
    return canvas.toDataURL('image/jpeg', AVATAR_QUALITY);
  } finally {
    decoded.release();
  }
}
