import { useTranslation } from 'react-i18next';
import { languageCodeOf } from '../../../shell/i18n/language';

/** The locale that dates on the detail panels follow: the page's language. */
export function useDetailLocale(): 'zh-CN' | 'en-US' {
  const { i18n } = useTranslation();
  return languageCodeOf(i18n.language) === 'en' ? 'en-US' : 'zh-CN';
}
