import { afterEach, describe, expect, it } from 'vitest';
import i18next from 'i18next';
import { currentLanguage, detectInitialLanguage, formattingLocale, LANGUAGE_STORAGE_KEY, switchLanguage } from './language';

afterEach(async () => {
  await i18next.changeLanguage('zh-CN');
});

describe('detectInitialLanguage', () => {
  it.each([
    [null, 'zh-CN', 'zh-CN'],
    [null, 'zh-TW', 'zh-CN'],
    [null, 'ZH-hans', 'zh-CN'],
    [null, 'en-US', 'en'],
    [null, 'de-DE', 'en'],
    [null, '', 'en'],
    ['en', 'zh-CN', 'en'],
    ['zh-CN', 'en-US', 'zh-CN'],
    ['en-US', 'zh-CN', 'zh-CN'],
    ['en-US', 'fr', 'en'],
    ['', 'fr', 'en'],
  ])('stored %j with system %j starts in %s', (stored, system, expected) => {
    if (stored !== null) window.localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    expect(detectInitialLanguage(system)).toBe(expected);
  });

  it('stores nothing by itself', () => {
    detectInitialLanguage('de');
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBeNull();
  });
});

describe('switching', () => {
  it('follows every change with storage, lang attribute, title and locale', async () => {
    switchLanguage('en');
    await i18next.changeLanguage('en');
    expect(currentLanguage()).toBe('en');
    expect(formattingLocale()).toBe('en-US');
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe('en');
    expect(document.documentElement.getAttribute('lang')).toBe('en');
    expect(document.title).toBe('Quillory');
    await i18next.changeLanguage('zh-CN');
    expect(formattingLocale()).toBe('zh-CN');
    expect(document.documentElement.getAttribute('lang')).toBe('zh-CN');
    expect(document.title).toBe('羽笺');
  });

  it('t fills placeholders in both languages, also for a key without an entry', async () => {
    expect(i18next.t('发现新版本 {{version}}', { version: '1.2.0' })).toBe('发现新版本 1.2.0');
    expect(i18next.t('{{current}} → {{next}}', { current: '1.0', next: '1.1' })).toBe('1.0 → 1.1');
    await i18next.changeLanguage('en');
    expect(i18next.t('发现新版本 {{version}}', { version: '1.2.0' })).toBe('Version 1.2.0 is available');
    expect(i18next.t('{{downloaded}} / {{total}}（{{percentage}}%）', { downloaded: '1 KB', total: '2 KB', percentage: 50 })).toBe(
      '1 KB / 2 KB (50%)',
    );
    expect(i18next.t('{{current}} → {{next}}', { current: '1.0', next: '1.1' })).toBe('1.0 → 1.1');
    expect(i18next.t('语言 / Language')).toBe('Language');
  });
});
