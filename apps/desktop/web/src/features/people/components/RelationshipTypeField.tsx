import { Choice, TypeChoice } from '../../../shell/ui/Choice';
import type { SelectFieldProps } from './ChoiceField';
import { LabeledField } from './LabeledField';

/** A labelled choice of relationship type: the person's own types as written, the page's own in the page's language. */
export function RelationshipTypeField({
  label,
  value,
  onChange,
  blank,
  names,
  recordedTypes,
}: SelectFieldProps & { names: readonly string[]; recordedTypes: readonly string[] }): JSX.Element {
  return (
    <LabeledField label={label}>
      <select className="app-input" value={value} onChange={(event) => onChange(event.target.value)}>
        {blank !== undefined && <Choice value="">{blank}</Choice>}
        {names.map((name) => (
          <TypeChoice key={name} name={name} recorded={recordedTypes} />
        ))}
      </select>
    </LabeledField>
  );
}
