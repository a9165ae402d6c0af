import { Fragment } from 'react';
import { useTranslation } from 'react-i18next';
import { languageCodeOf } from '../i18n/language';
import { RecordText } from './RecordText';

/**
 * Several records' texts in a row, each as a record's text, parted as the page's language
 * parts a list: the records' own words are never translated, so the marks between them are
 * written here in the language shown.
 */
export function RecordTextList({ texts }: { texts: readonly string[] }): JSX.Element {
  const { i18n } = useTranslation();
  const separator = languageCodeOf(i18n.language) === 'en' ? ', ' : '、';
  return (
    <>
      {texts.map((text, index) => (
        // By place: the same text may stand twice.
        <Fragment key={index}>
          {index > 0 && <span translate="no">{separator}</span>}
          <RecordText text={text} />
        </Fragment>
      ))}
    </>
  );
}
