import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { englishResources } from './englishDictionary';
import { LANGUAGE_STORAGE_KEY, detectInitialLanguage, languageCodeOf, productName, type LanguageCode } from './language';

function reflectLanguage(language: LanguageCode): void {
  document.documentElement.setAttribute('lang', language);
  document.title = productName(language);
}

let initialised = false;

/**
 * Sets the language up once, before the first render: synchronous, because the resources are
 * built in. Keys hold "." and ":" as ordinary characters, so both separators are off.
 */
export function initI18n(language: LanguageCode = detectInitialLanguage()): typeof i18next {
  if (initialised) return i18next;
  initialised = true;
  void i18next.use(initReactI18next).init({
    lng: language,
    fallbackLng: 'zh-CN',
    resources: {
      'zh-CN': { translation: {} },
      en: { translation: englishResources() },
    },
    interpolation: { escapeValue: false },
    keySeparator: false,
    nsSeparator: false,
    initAsync: false,
    showSupportNotice: false,
  });
  reflectLanguage(languageCodeOf(i18next.language));
  i18next.on('languageChanged', (next: string) => {
    const code = languageCodeOf(next);
    try {
      window.localStorage.setItem(LANGUAGE_STORAGE_KEY, code);
    } catch {
      // Nothing to remember the choice in; the page still switches.
    }
    reflectLanguage(code);
  });
  return i18next;
}
