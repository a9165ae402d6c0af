import i18next from 'i18next';
import { lookupEnglish } from './englishDictionary';
import { translateNativeText } from './nativeTexts';
import { translateByPattern } from './patternRules';

export type LanguageCode = 'zh-CN' | 'en';

export const LANGUAGE_STORAGE_KEY = 'quillory-language';

function storedLanguage(): LanguageCode | null {
  try {
    const stored = window.localStorage.getItem(LANGUAGE_STORAGE_KEY);
    return stored === 'zh-CN' || stored === 'en' ? stored : null;
  } catch {
    return null;
  }
}

/**
 * The stored choice when there is one; otherwise Chinese on a system whose language tag begins
 * with "zh", English on any other.
 */
export function detectInitialLanguage(browserLanguage: string = navigator.language ?? ''): LanguageCode {
  const stored = storedLanguage();
  if (stored !== null) return stored;
  return browserLanguage.toLowerCase().startsWith('zh') ? 'zh-CN' : 'en';
}

/** Reads any language other than "en" as Chinese. */
export function languageCodeOf(language: string | undefined): LanguageCode {
  return language === 'en' ? 'en' : 'zh-CN';
}

export function currentLanguage(): LanguageCode {
  return languageCodeOf(i18next.language);
}

/** The locale dates and numbers are formatted in for a language. */
export function formattingLocale(language: LanguageCode = currentLanguage()): 'en-US' | 'zh-CN' {
  return language === 'en' ? 'en-US' : 'zh-CN';
}

/** The product name in a language. */
export function productName(language: LanguageCode = currentLanguage()): string {
  return language === 'en' ? 'Quillory' : '羽笺';
}

/**
 * English for a whole text in English mode: the dictionary first, then the pattern rules (a
 * whole sentence with a number in it reads better than its pieces), then the native side's
 * texts (by prefix); the text itself when none knows it, and always in Chinese mode.
 */
/** English already worked out, per text: a page shows the same texts over and over. */
const englishCache = new Map<string, string>();
const CACHE_ENTRIES = 20_000;
/** Longer texts are worked out each time instead of being kept. */
const CACHED_LENGTH = 1_000;

function englishFor(text: string): string {
  return lookupEnglish(text) ?? translateByPattern(text) ?? translateNativeText(text) ?? text;
}

export function translateText(text: string): string {
  if (currentLanguage() !== 'en' || text === '') return text;
  if (text.length > CACHED_LENGTH) return englishFor(text);
  let english = englishCache.get(text);
  if (english === undefined) {
    english = englishFor(text);
    if (englishCache.size >= CACHE_ENTRIES) englishCache.clear();
    englishCache.set(text, english);
  }
  return english;
}

/** Switches the language and remembers it; a refused switch is still remembered. */
export function switchLanguage(language: LanguageCode): void {
  void Promise.resolve()
    .then(() => i18next.changeLanguage(language))
    .catch(() => undefined);
  try {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, language);
  } catch {
    // Storage can be unavailable (private mode); the switch itself still applies.
  }
}
