import { describe, expect, it } from 'vitest';
import { fitsAvatarLimit, isAvatarFile, scaledSize } from './avatarUpload';

describe('avatar upload', () => {
  it.each([
    [{ name: 'me.heic', type: 'image/heic' }, true],
    [{ name: 'ME.JPEG', type: '' }, true],
    [{ name: 'face.avif', type: 'application/octet-stream' }, true],
    [{ name: 'notes.txt', type: 'text/plain' }, false],
    [{ name: 'png', type: '' }, false],
  ])('%j', (file, accepted) => {
    expect(isAvatarFile(file)).toBe(accepted);
  });

  it.each([
    [100, 80, 100, 80],
    [1024, 512, 256, 128],
    [300, 4000, 19, 256],
    [256, 256, 256, 256],
  ])('%i×%i is drawn at %i×%i', (width, height, drawnWidth, drawnHeight) => {
    expect(scaledSize(width, height)).toEqual({ width: drawnWidth, height: drawnHeight });
  });

  it('keeps 200 KB and refuses a byte more', () => {
    expect(fitsAvatarLimit('a'.repeat(200 * 1024))).toBe(true);
    expect(fitsAvatarLimit('a'.repeat(200 * 1024 + 1))).toBe(false);
  });
});
