import { useOptionText } from '../hooks/useOptionText';

/** A choice as its value and label, or a text that is both. */
export type FilterChoice = string | readonly [value: string, label: string];

export interface FilterSelectProps {
  /** The name the select is known by. */
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** The first choice, which filters nothing, such as "全部类型". */
  allLabel: string;
  choices: readonly FilterChoice[];
}

/** A list filter: everything, or one of a fixed set of choices, each in the page's language. */
export function FilterSelect({ label, value, onChange, allLabel, choices }: FilterSelectProps): JSX.Element {
  const optionText = useOptionText();
  return (
    <select className="app-input" aria-label={label} value={value} onChange={(event) => onChange(event.target.value)}>
      <option value="">{optionText(allLabel)}</option>
      {choices.map((choice) => {
        const [choiceValue, choiceLabel] = typeof choice === 'string' ? [choice, choice] : choice;
        return (
          <option key={choiceValue} value={choiceValue}>
            {optionText(choiceLabel)}
          </option>
        );
      })}
    </select>
  );
}
