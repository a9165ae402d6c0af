import type { OptionHTMLAttributes } from 'react';
import { useTranslation } from 'react-i18next';
import { translateText } from '../i18n/language';
import { showBidiControls } from './bidi';

/**
 * An option of a select, in the page's language: the page's translator leaves form controls
 * alone, so the text is translated here and again when the language changes.
 */
export function Choice({ children, ...rest }: Omit<OptionHTMLAttributes<HTMLOptionElement>, 'children'> & { children: string | number }): JSX.Element {
  useTranslation();
  return <option {...rest}>{typeof children === 'string' ? translateText(children) : children}</option>;
}

/**
 * An option naming a record (an organization, a tag, a relationship type): the person's own
 * text, shown as typed in every language, with any bidirectional control as a visible mark.
 */
export function RecordChoice({ text, ...rest }: Omit<OptionHTMLAttributes<HTMLOptionElement>, 'children'> & { text: string }): JSX.Element {
  return (
    <option translate="no" {...rest}>
      {showBidiControls(text)}
    </option>
  );
}

/** The type names the page offers of its own when the person has recorded none. */
export const PAGE_TYPE_NAMES: readonly string[] = ['认识', '其他'];

/**
 * A relationship type option: a type the person recorded reads as written; one of the page's
 * own defaults ("认识", "其他") reads in the page's language. The value is the name either way.
 */
export function TypeChoice({ name, recorded }: { name: string; recorded: readonly string[] }): JSX.Element {
  if (PAGE_TYPE_NAMES.includes(name) && !recorded.includes(name)) {
    return <Choice value={name}>{name}</Choice>;
  }
  return <RecordChoice value={name} text={name} />;
}
