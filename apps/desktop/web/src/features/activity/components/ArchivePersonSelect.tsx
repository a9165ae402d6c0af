import { showBidiControls } from '../../../shell/ui/bidi';
import { useOptionText } from '../hooks/useOptionText';

export interface PersonChoice {
  id: number;
  name: string;
}

export interface ArchivePersonSelectProps {
  people: readonly PersonChoice[];
  value: string;
  onChange: (value: string) => void;
  /** The choice of no person, which also names the select. */
  empty: string;
}

export function ArchivePersonSelect({ people, value, onChange, empty }: ArchivePersonSelectProps): JSX.Element {
  const optionText = useOptionText();
  return (
    <select className="app-input" aria-label={empty} value={value} onChange={(event) => onChange(event.target.value)}>
      <option value="">{optionText(empty)}</option>
      {people.map((person) => (
        <option key={person.id} value={String(person.id)}>
          {showBidiControls(person.name)}
        </option>
      ))}
    </select>
  );
}
