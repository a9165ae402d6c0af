import { Fragment } from 'react';
import { useTranslation } from 'react-i18next';
import { languageCodeOf } from '../i18n/language';
import { RecordText } from './RecordText';

export interface RecordTextListProps {
  /** The records' texts; none for a record that has none to show. */
  texts: ReadonlyArray<string | null>;
  /** The page's words in the place of a record that has no text to show. */
  missing?: string;
}

/**
 * Several records' texts in a row, each as a record's text, parted as the page's language
 * parts a list: the records' own words are never translated, so the marks between them are
 * written here in the language shown.
 */
export function RecordTextList({ texts, missing = '' }: RecordTextListProps): JSX.Element {
  const { i18n } = useTranslation();
  const separator = languageCodeOf(i18n.language) === 'en' ? ', ' : '、';
  return (
    <>
      {texts.map((text, index) => (
        // By place: the same text may stand twice.
        <Fragment key={index}>
          {index > 0 && <span translate="no">{separator}</span>}
          {text === null ? <span>{missing}</span> : <RecordText text={text} />}
        </Fragment>
      ))}
    </>
  );
}
