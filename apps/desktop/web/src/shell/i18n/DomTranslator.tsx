import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { startDomTranslation } from './domTranslation';

/**
 * Rewrites the rendered page into the current language: one full pass at mount and at every
 * language change, then only what changes. Renders nothing.
 */
export function DomTranslator(): null {
  const { i18n } = useTranslation();
  const language = i18n.language;
  useEffect(() => startDomTranslation(document), [language]);
  return null;
}
