import { describe, expect, it } from 'vitest';
import { avatarImageSource, avatarPresets, normalizeAvatarValue, presetIndexOf } from './avatarPresets';

describe('avatarPresets', () => {
  it('holds 36 numbered entries without leading zeros in their values', () => {
    expect(avatarPresets).toHaveLength(36);
    expect(avatarPresets[6]).toEqual({
      id: 'cartoon-7',
      label: '卡通头像 7',
      value: 'preset:cartoon-7',
      picture: '/avatars/avatar-07.svg',
    });
    expect(new Set(avatarPresets.map((preset) => preset.picture)).size).toBe(36);
  });
});

describe('avatar values', () => {
  it.each([
    ['preset 7', 'preset:cartoon-7', 6, 'preset:cartoon-7', '/avatars/avatar-07.svg'],
    ['preset 36', 'preset:cartoon-36', 35, 'preset:cartoon-36', '/avatars/avatar-36.svg'],
    ['preset 37 is no built-in picture', 'preset:cartoon-37', 36, 'preset:cartoon-37', null],
    ['preset 007 has three digits', 'preset:cartoon-007', null, 'preset:cartoon-007', null],
    ['an asset path', '/avatars/avatar-07.svg', 6, 'preset:cartoon-7', '/avatars/avatar-07.svg'],
    ['a hashed asset path', '/assets/avatar-12-Bq3x.png', 11, 'preset:cartoon-12', '/avatars/avatar-12.svg'],
    ['an inline picture', 'data:image/png;base64,AAAA', null, 'data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['the app scheme', 'quillory://app/x.png', null, 'quillory://app/x.png', 'quillory://app/x.png'],
    ['a remote address is never fetched', 'https://example.com/a.png', null, 'https://example.com/a.png', null],
    ['an inline page is no picture', 'data:text/html,<b>x</b>', null, 'data:text/html,<b>x</b>', null],
    ['a protocol-relative address', '//example.com/a.png', null, '//example.com/a.png', null],
    ['empty', '', null, '', null],
  ])('%s', (_label, value, index, normalized, picture) => {
    expect(presetIndexOf(value)).toBe(index);
    expect(normalizeAvatarValue(value)).toBe(normalized);
    expect(avatarImageSource(value)).toBe(picture);
  });

  it('treats null as no avatar', () => {
    expect(normalizeAvatarValue(null)).toBe('');
    expect(avatarImageSource(null)).toBeNull();
  });
});
