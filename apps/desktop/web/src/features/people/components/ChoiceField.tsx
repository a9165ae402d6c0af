import { Choice } from '../../../shell/ui/Choice';
import { LabeledField } from './LabeledField';

export interface SelectFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** What the empty choice says, when there is one. */
  blank?: string;
}

/** A labelled choice among texts that are their own labels, such as levels 1 to 5. */
export function ChoiceField({ label, value, onChange, blank, choices }: SelectFieldProps & { choices: readonly string[] }): JSX.Element {
  return (
    <LabeledField label={label}>
      <select className="app-input" value={value} onChange={(event) => onChange(event.target.value)}>
        {blank !== undefined && <Choice value="">{blank}</Choice>}
        {choices.map((choice) => (
          <Choice key={choice} value={choice}>
            {choice}
          </Choice>
        ))}
      </select>
    </LabeledField>
  );
}
