import type { OptionHTMLAttributes } from 'react';
import { useTranslation } from 'react-i18next';
import { translateText } from '../../../shell/i18n/language';

/**
 * An option of a select, in the page's language: the page's translator leaves form controls
 * alone, so the text is translated here and again when the language changes.
 */
export function Choice({ children, ...rest }: Omit<OptionHTMLAttributes<HTMLOptionElement>, 'children'> & { children: string | number }): JSX.Element {
  useTranslation();
  return <option {...rest}>{typeof children === 'string' ? translateText(children) : children}</option>;
}
