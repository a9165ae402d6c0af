import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { languageCodeOf } from '../i18n/language';

export interface LabelValueProps {
  /** A label that ends in a colon, such as "待写入：". */
  label: string;
  value: ReactNode;
  className?: string;
  testId?: string;
}

/**
 * A label and its value as two text nodes, so that the label is translated on its own. The
 * Chinese full-width colon carries its own space; its English translation is a plain colon,
 * which needs a blank after it ("Pending writes: 3", not "Pending writes:3").
 */
export function LabelValue({ label, value, className, testId }: LabelValueProps): JSX.Element {
  const { i18n } = useTranslation();
  const english = languageCodeOf(i18n.language) === 'en';
  return (
    <span className={className} data-testid={testId}>
      <span>{label}</span>
      {english ? ' ' : null}
      <span>{value}</span>
    </span>
  );
}
