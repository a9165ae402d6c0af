import { describe, expect, it } from 'vitest';
import { ownerChangesToPayload, ownerProfileToForm } from './ownerProfileForm';

describe('owner profile form', () => {
  it('reads a stored profile, a built-in picture path becoming its preset value', () => {
    expect(
      ownerProfileToForm({ id: 1, name: '林', avatar: '/avatars/avatar-05.svg', title: null, bio: '简介', city: null, phone: '1', email: null }),
    ).toEqual({ name: '林', avatar: 'preset:cartoon-5', title: '', bio: '简介', city: '', phone: '1', email: '' });
  });

  it.each([
    ['a cleared city is sent as the empty text', { city: '   ' }, { city: '' }],
    ['texts are trimmed', { name: '  张三 ', title: ' 创始人 ' }, { name: '张三', title: '创始人' }],
    ['an uploaded picture is kept whole', { avatar: 'data:image/webp;base64,AAAA' }, { avatar: 'data:image/webp;base64,AAAA' }],
    ['nothing changed sends nothing', {}, {}],
  ])('%s', (_label, changes, expected) => {
    expect(ownerChangesToPayload(changes)).toEqual(expected);
  });
});
