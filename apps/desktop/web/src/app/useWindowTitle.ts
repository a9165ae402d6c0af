import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { desktopBridge } from '../shell/bridge';
import { languageCodeOf, productName } from '../shell/i18n/language';

/** Keeps the native window's title in the page's language; failures are of no consequence. */
export function useWindowTitle(): void {
  const { i18n } = useTranslation();
  const language = languageCodeOf(i18n.language);
  useEffect(() => {
    const bridge = desktopBridge();
    if (bridge === null) return;
    try {
      void Promise.resolve(bridge.setTitle(productName(language))).catch(() => undefined);
    } catch {
      // A shell without a title operation leaves the title as it is.
    }
  }, [language]);
}
