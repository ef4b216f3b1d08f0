import { centreSquare } from './photo';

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
