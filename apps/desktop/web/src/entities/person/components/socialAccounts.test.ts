import { describe, expect, it } from 'vitest';
import { accountLabel, legacyFieldsFromAccounts, mergeSocialAccounts } from './socialAccounts';

describe('mergeSocialAccounts', () => {
  it.each([
    [
      'a legacy value differing only in letter case adds nothing',
      [{ platform: 'wechat', account: 'Alice_W' }],
      { wechat: 'alice_w' },
      [{ platform: 'wechat', account: 'Alice_W' }],
    ],
    [
      'repeats ignoring case keep the first',
      [
        { platform: ' WeChat ', account: ' Bob ' },
        { platform: 'wechat', account: 'BOB' },
        { platform: 'telegram', account: 'bob' },
      ],
      {},
      [
        { platform: 'wechat', account: 'Bob' },
        { platform: 'telegram', account: 'bob' },
      ],
    ],
    [
      'blank platform or account is dropped, blank label left out',
      [
        { platform: '', account: 'x' },
        { platform: 'x', account: '  ' },
        { platform: 'other', account: 'me', label: '  ' },
        { platform: 'other', account: 'you', label: ' Mastodon ' },
      ],
      {},
      [
        { platform: 'other', account: 'me' },
        { platform: 'other', account: 'you', label: 'Mastodon' },
      ],
    ],
    [
      'legacy values fill missing platforms in a fixed order',
      [{ platform: 'telegram', account: '@tg' }],
      { whatsapp: ' +1 555 ', telegram: 'old', wechat: 'wx' },
      [
        { platform: 'telegram', account: '@tg' },
        { platform: 'wechat', account: 'wx' },
        { platform: 'whatsapp', account: '+1 555' },
      ],
    ],
    ['nothing at all', null, { wechat: null, telegram: '' }, []],
  ])('%s', (_label, accounts, legacy, expected) => {
    expect(mergeSocialAccounts(accounts, legacy)).toEqual(expected);
  });
});

describe('legacyFieldsFromAccounts', () => {
  it('takes the first account of each of the three platforms', () => {
    expect(
      legacyFieldsFromAccounts([
        { platform: 'wechat', account: ' w1 ' },
        { platform: 'wechat', account: 'w2' },
        { platform: 'x', account: 'handle' },
      ]),
    ).toEqual({ wechat: 'w1' });
  });
});

describe('accountLabel', () => {
  it.each([
    [{ platform: 'telegram', account: 'a' }, 'Telegram'],
    [{ platform: 'other', account: 'a', label: ' Mastodon ' }, 'Mastodon'],
    [{ platform: 'matrix', account: 'a' }, 'matrix'],
  ])('%j', (account, label) => {
    expect(accountLabel(account)).toBe(label);
  });
});
