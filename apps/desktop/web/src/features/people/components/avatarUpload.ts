// A chosen picture becomes a small inline image before it is kept as an avatar: at most 256
// pixels on its longer side and at most 200 KB of text, so that records stay small.

export const AVATAR_MAX_SIDE = 256;
export const AVATAR_MAX_BYTES = 200 * 1024;
export const AVATAR_EXTENSIONS = ['.avif', '.bmp', '.gif', '.jpg', '.jpeg', '.png', '.svg', '.webp'] as const;
export const AVATAR_ACCEPT = ['image/*', ...AVATAR_EXTENSIONS].join(',');

export const AVATAR_FORMAT_MESSAGE = '请选择常见图片格式：JPG、PNG、WebP、GIF、SVG、AVIF 或 BMP。';
export const AVATAR_READ_MESSAGE = '头像读取失败，请换一张图片重试。';
export const AVATAR_TOO_LARGE_MESSAGE = '头像图片压缩后仍超过 200 KB，请换一张图片。';

export class AvatarUploadError extends Error {}

/** An image type, or a name with one of the usual picture extensions. */
export function isAvatarFile(file: { name: string; type: string }): boolean {
  if (file.type.startsWith('image/')) return true;
  const name = file.name.toLowerCase();
  return AVATAR_EXTENSIONS.some((extension) => name.endsWith(extension));
}

/** The drawn size: unchanged when it fits, else scaled down keeping its proportions. */
export function scaledSize(width: number, height: number, maxSide: number = AVATAR_MAX_SIDE): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (longer <= maxSide || longer <= 0) return { width: Math.max(1, width), height: Math.max(1, height) };
  const factor = maxSide / longer;
  return { width: Math.max(1, Math.round(width * factor)), height: Math.max(1, Math.round(height * factor)) };
}

/** True when the inline image is small enough to be kept. */
export function fitsAvatarLimit(dataUrl: string): boolean {
  return new Blob([dataUrl]).size <= AVATAR_MAX_BYTES;
}

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new AvatarUploadError(AVATAR_READ_MESSAGE)));
    reader.onerror = () => reject(new AvatarUploadError(AVATAR_READ_MESSAGE));
    reader.readAsDataURL(file);
  });
}

function loadImage(source: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new AvatarUploadError(AVATAR_READ_MESSAGE));
    image.src = source;
  });
}

/**
 * The picture as a downscaled inline image. Rejects with an `AvatarUploadError` whose message
 * is for the user when the file cannot be read or stays too large.
 */
export async function downscaleAvatar(file: Blob): Promise<string> {
  const image = await loadImage(await readAsDataUrl(file));
  const { width, height } = scaledSize(image.naturalWidth || image.width, image.naturalHeight || image.height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (context === null) throw new AvatarUploadError(AVATAR_READ_MESSAGE);
  context.drawImage(image, 0, 0, width, height);
  const candidates = [canvas.toDataURL('image/webp', 0.9), canvas.toDataURL('image/png'), canvas.toDataURL('image/jpeg', 0.85)];
  const fitting = candidates.find((candidate) => candidate.startsWith('data:image/') && fitsAvatarLimit(candidate));
  if (fitting === undefined) throw new AvatarUploadError(AVATAR_TOO_LARGE_MESSAGE);
  return fitting;
}
