import { useTranslation } from 'react-i18next';
import { translateText } from '../../../shell/i18n/language';

/**
 * The page's translator leaves the content of form controls alone, so option labels are put
 * into the current language here; the component renders again when the language changes.
 */
export function useOptionText(): (label: string) => string {
  const { i18n } = useTranslation();
  void i18n.language;
  return translateText;
}
