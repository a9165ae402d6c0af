// The 36 built-in avatars and the rules that turn a stored avatar value into a picture.

export interface AvatarPreset {
  id: string;
  label: string;
  value: string;
  picture: string;
}

export const AVATAR_PRESET_COUNT = 36;

function presetPicture(number: number): string {
  return `/avatars/avatar-${String(number).padStart(2, '0')}.svg`;
}

export const avatarPresets: readonly AvatarPreset[] = Array.from({ length: AVATAR_PRESET_COUNT }, (_, index) => {
  const number = index + 1;
  return {
    id: `cartoon-${number}`,
    label: `卡通头像 ${number}`,
    value: `preset:cartoon-${number}`,
    picture: presetPicture(number),
  };
});

/**
 * The built-in avatar a value names, as an index from 0: a "preset:cartoon-N" value, or an
 * asset path such as "/avatars/avatar-07.svg" that older records may hold. The index may lie
 * outside the table; callers check it.
 */
export function presetIndexOf(value: string): number | null {
  const preset = /^preset:cartoon-(\d{1,2})$/.exec(value);
  if (preset?.[1] !== undefined) return Number(preset[1]) - 1;
  const asset = /avatar-(\d{2})[-.]/.exec(value);
  if (asset?.[1] !== undefined) return Number(asset[1]) - 1;
  return null;
}

function presetAt(value: string): AvatarPreset | undefined {
  const index = presetIndexOf(value);
  return index === null ? undefined : avatarPresets[index];
}

/** A built-in avatar in any of its written forms becomes its "preset:cartoon-N" value. */
export function normalizeAvatarValue(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  return presetAt(value)?.value ?? value;
}

/**
 * Where a picture may come from: the built-in avatars, an inline image, or the app's own
 * pages. Anything else (a remote address, another scheme) is never fetched.
 */
function isTrustedPictureAddress(value: string): boolean {
  if (/^data:image\/[a-z0-9.+-]+[;,]/i.test(value)) return true;
  if (value.startsWith('/') && !value.startsWith('//')) return true;
  return /^quillory:\/\/app\//i.test(value);
}

/** The picture to show for a value, or null when it has none that may be shown. */
export function avatarImageSource(value: string | null | undefined): string | null {
  if (value === null || value === undefined || value === '') return null;
  const preset = presetAt(value);
  if (preset !== undefined) return preset.picture;
  return isTrustedPictureAddress(value) ? value : null;
}
