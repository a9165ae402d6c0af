import { useTranslation } from 'react-i18next';

export interface RecordTypeSelectProps {
  label: string;
  value: string;
  /** The kinds offered; a stored kind outside them stays a choice of its own. */
  choices: readonly string[];
  onChange: (value: string) => void;
}

/** The kind of an interaction or reminder, chosen from the fixed kinds. */
export function RecordTypeSelect({ label, value, choices, onChange }: RecordTypeSelectProps): JSX.Element {
  // Choices inside a select are not rewritten by the page translator: they are translated here.
  const { t } = useTranslation();
  return (
    <label className="block">
      <span className="mb-1.5 block text-sm font-medium text-ink-700">{label}</span>
      <select className="app-input w-full" value={value} onChange={(event) => onChange(event.target.value)}>
        {choices.map((choice) => (
          <option key={choice} value={choice}>
            {t(choice)}
          </option>
        ))}
        {!choices.includes(value) && <option value={value}>{value}</option>}
      </select>
    </label>
  );
}
