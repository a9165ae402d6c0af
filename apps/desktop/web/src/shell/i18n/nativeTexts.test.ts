import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import i18next from 'i18next';
import { translateText } from './language';
import { NATIVE_COUNTED_ONE, NATIVE_TEXT_ENGLISH, translateNativeText } from './nativeTexts';
import { UNSAVED_CLOSE_QUESTION } from '../forms/unsavedClose';

const SCRIPTS = join(__dirname, '..', '..', '..', 'scripts');
const HAN = /\p{Script=Han}/u;
const listed: string[] = JSON.parse(readFileSync(join(SCRIPTS, 'native-texts.json'), 'utf8'));

describe('the native texts list', () => {
  it('is what the native sources hold now', () => {
    const fresh = execFileSync(process.execPath, [join(SCRIPTS, 'extract-native-texts.mjs'), '--stdout'], { encoding: 'utf8' });
    expect(JSON.parse(fresh), 'scripts/native-texts.json is stale: run `npm run native-texts`').toEqual(listed);
  }, 60_000);

  it('holds the texts the workspace screens meet', () => {
    for (const text of ['工作区不可访问：', '无法解析工作区清单：', '无法读取工作区清单，确认路径是否包含有效的羽笺仓库。', '该文件夹已经是羽笺仓库，请直接打开它。', '我']) {
      expect(listed).toContain(text);
    }
  });
});

describe('NATIVE_TEXT_ENGLISH', () => {
  const table = new Map(NATIVE_TEXT_ENGLISH);

  it('has one row for every native text and none for a text that is gone', () => {
    expect(NATIVE_TEXT_ENGLISH.map(([key]) => key)).toEqual(listed);
    expect(table.size).toBe(NATIVE_TEXT_ENGLISH.length);
  });

  it('gives a singular only to a fragment it has a row for', () => {
    for (const [key, one] of NATIVE_COUNTED_ONE) {
      expect(table.has(key), key).toBe(true);
      expect(one, key).not.toBe(table.get(key));
    }
  });

  it('gives every native text an English value without Chinese, shaped like its key', () => {
    for (const [key, value] of NATIVE_TEXT_ENGLISH) {
      expect(value.trim(), key).not.toBe('');
      expect(HAN.test(value), `${key} → ${value}`).toBe(false);
      // A label before a value keeps a blank after its colon.
      if (key.endsWith('：')) expect(value, key).toMatch(/: $/);
      if (key.endsWith(' ')) expect(value, key).toMatch(/ $/);
    }
  });
});

describe('translateNativeText', () => {
  it.each([
    ['工作区不可访问：No such file or directory (os error 2)', 'The vault cannot be reached: No such file or directory (os error 2)'],
    ['无法解析工作区清单：No such file or directory (os error 2)', 'Could not parse the vault manifest: No such file or directory (os error 2)'],
    ['该文件夹已经是羽笺仓库，请直接打开它。', 'This folder is already a Quillory vault. Open it instead.'],
    ['无法读取工作区清单，确认路径是否包含有效的羽笺仓库。', 'Could not read the vault manifest. Check that the folder holds a valid Quillory vault.'],
    // a message whose cause is another native message
    ['旧版仓库选择迁移失败：无法解析旧版仓库配置：file is not a database', 'Could not carry over the legacy vault selection: Could not read the legacy vault settings: file is not a database'],
    // a known text that continues without a joint inside a message
    ['更新公钥无效：公钥行不是有效的 Base64 文本', 'Invalid update public key: The public key line is not valid Base64 text'],
    // fragments around variable parts
    ['已在本机保存 3 项操作，将在 Workspace 恢复可写后自动重试。', 'Saved 3 operations on this device; they will be retried automatically once the vault can be written again.'],
    ['无法创建目录 /srv/q：Permission denied (os error 13)', 'Could not create the folder /srv/q: Permission denied (os error 13)'],
    ['请求超时（15000 毫秒）', 'The request timed out (15000 ms)'],
  ])('%s', (native, english) => {
    expect(translateNativeText(native)).toBe(english);
  });

  it('leaves alone a text that only begins like a native text without a joint', () => {
    expect(translateNativeText('未知先生')).toBeUndefined();
    expect(translateNativeText('我的仓库')).toBeUndefined();
    expect(translateNativeText('朋友')).toBeUndefined();
  });
});

describe('the texts of the window’s own dialogs and menu', () => {
  const room = join(SCRIPTS, '..', '..', 'native', 'src', 'linux', 'desktop');
  const source = readFileSync(join(room, 'window_texts.cpp'), 'utf8');
  const header = readFileSync(join(room, 'window_texts.h'), 'utf8');
  const namesIn = (text: string | undefined): string[] => [...(text ?? '').matchAll(/(?:WindowText::)?\b([A-Z]\w*)\b/g)].map((match) => match[1] ?? '');
  const enumerators = namesIn(header.match(/enum class WindowText \{([^}]*)\}/)?.[1]);
  const listedTexts = namesIn(header.match(/kAllWindowTexts\[\] = \{([^}]*)\}/)?.[1]);
  const rows = [...source.matchAll(/\{WindowText::(\w+),\s*"([^"]+)",\s*"([^"]+)"\}/g)].map((match) => ({
    name: match[1] ?? '',
    chinese: match[2] ?? '',
    english: match[3] ?? '',
  }));

  afterEach(async () => {
    await i18next.changeLanguage('zh-CN');
  });

  // A text named in the enum but missing from kAllWindowTexts escapes the native test of every
  // row in both languages; one without a row shows as an empty window text.
  it('are read from the native table, one row for every text the program names, each listed', () => {
    expect(enumerators).toContain('CloseUnsavedQuestion');
    expect(rows.map((row) => row.name)).toEqual(enumerators);
    expect(listedTexts).toEqual(enumerators);
  });

  it('say in English what the page’s table of native texts says', () => {
    const table = new Map(NATIVE_TEXT_ENGLISH);
    for (const { chinese, english } of rows) expect(table.get(chinese), chinese).toBe(english);
  });

  it('ask at the window’s close what the answer does, not the editors’ question, and give the session’s end a statement', () => {
    const text = (name: string): { chinese: string; english: string } | undefined => rows.find((row) => row.name === name);
    // The window's close ends the program, where an editor's "取消" only closes the editor.
    expect(text('CloseUnsavedQuestion')?.chinese).not.toBe(UNSAVED_CLOSE_QUESTION);
    expect(text('CloseUnsavedQuestion')?.chinese).toContain('关闭羽笺');
    expect(text('CloseUnsavedQuestion')?.english).toMatch(/Quillory.*\?$/);
    expect(text('UnsavedSessionReason')?.chinese).toMatch(/。$/);
    expect(text('UnsavedSessionReason')?.english).toMatch(/\.$/);
  });
});

describe('translateText with native texts', () => {
  beforeEach(async () => {
    await i18next.changeLanguage('en');
  });
  afterEach(async () => {
    await i18next.changeLanguage('zh-CN');
  });

  it('reads a native message in English mode and leaves it in Chinese mode', async () => {
    expect(translateText('工作区不可访问：Permission denied (os error 13)')).toBe('The vault cannot be reached: Permission denied (os error 13)');
    await i18next.changeLanguage('zh-CN');
    expect(translateText('工作区不可访问：Permission denied (os error 13)')).toBe('工作区不可访问：Permission denied (os error 13)');
  });

  // Every native text that carries a count, at one and at more: a noun after the count of one
  // reads in the singular, and so does what it says of it.
  it.each([
    [
      '已在本机保存 1 项操作，将在 Workspace 恢复可写后自动重试。',
      'Saved 1 operation on this device; it will be retried automatically once the vault can be written again.',
    ],
    [
      '已在本机保存 2 项操作，将在 Workspace 恢复可写后自动重试。',
      'Saved 2 operations on this device; they will be retried automatically once the vault can be written again.',
    ],
    [
      '已在本机保存 11 项操作，将在 Workspace 恢复可写后自动重试。',
      'Saved 11 operations on this device; they will be retried automatically once the vault can be written again.',
    ],
    ['内容超过上限 1 字节', 'The content exceeds the limit of 1 byte'],
    ['内容超过上限 2097152 字节', 'The content exceeds the limit of 2097152 bytes'],
    ['请求超时（1 毫秒）', 'The request timed out (1 ms)'],
    ['1 位好友需要联系', '1 person needs attention'],
    ['3 位好友需要联系', '3 people need attention'],
    ['1 条提醒已过期', '1 reminder is overdue'],
    ['2 条提醒已过期', '2 reminders are overdue'],
    ['今日 1 条待办', '1 task today'],
    ['今日 4 条待办', '4 tasks today'],
    ['连续 1 天，继续加油', '1-day streak — keep going'],
    ['连续 5 天！', '5-day streak!'],
  ])('reads %s by its count', (native, english) => {
    expect(translateText(native)).toBe(english);
  });

  it('reads the owner default name "我" as "Me"', () => {
    expect(translateText('我')).toBe('Me');
  });
});
