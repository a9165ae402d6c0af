import { describe, expect, it } from 'vitest';
import { accountAction } from './contactActions';

describe('accountAction', () => {
  it.each([
    ['telegram handle with a leading at sign', 'telegram', '@alice_w', { kind: 'open', url: 'https://t.me/alice_w' }],
    ['telegram handle with a space is copied', 'telegram', 'alice w', { kind: 'copy', text: 'alice w' }],
    ['telegram link on its own host', 'telegram', 'HTTPS://www.T.me/alice', { kind: 'open', url: 'https://www.t.me/alice' }],
    ['telegram link elsewhere is copied', 'telegram', 'https://evil.example/t.me', { kind: 'copy', text: 'https://evil.example/t.me' }],
    ['an unparsable link is copied', 'x', 'https://', { kind: 'copy', text: 'https://' }],
    ['x handle', 'x', 'jack', { kind: 'open', url: 'https://x.com/jack' }],
    ['linkedin handle', 'linkedin', 'jane-doe', { kind: 'open', url: 'https://www.linkedin.com/in/jane-doe' }],
    ['instagram handle with a slash is copied', 'instagram', 'a/b', { kind: 'copy', text: 'a/b' }],
    ['whatsapp number', 'whatsapp', '+1 (555) 010-2030', { kind: 'open', url: 'https://wa.me/15550102030' }],
    ['whatsapp without digits is copied', 'whatsapp', 'alice', { kind: 'copy', text: 'alice' }],
    ['whatsapp chat link', 'whatsapp', 'https://wa.me/123', { kind: 'open', url: 'https://wa.me/123' }],
    ['whatsapp foreign link is copied', 'whatsapp', 'https://example.com/123', { kind: 'copy', text: 'https://example.com/123' }],
    ['other web address opens', 'other', 'https://mastodon.social/@me', { kind: 'open', url: 'https://mastodon.social/@me' }],
    ['other non-web address is copied', 'other', 'javascript:alert(1)', { kind: 'copy', text: 'javascript:alert(1)' }],
    ['wechat is always copied', 'wechat', 'https://weixin.example/x', { kind: 'copy', text: 'https://weixin.example/x' }],
    ['an unknown platform is copied', 'matrix', '@me:matrix.org', { kind: 'copy', text: '@me:matrix.org' }],
  ])('%s', (_label, platform, account, expected) => {
    expect(accountAction({ platform, account })).toEqual(expected);
  });
});
