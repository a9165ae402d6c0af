export interface LevelPickerProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
}

const LEVELS = [1, 2, 3, 4, 5] as const;

/** A labelled row of five buttons, 1 to 5; the chosen one drawn dark. */
export function LevelPicker({ label, value, onChange }: LevelPickerProps): JSX.Element {
  return (
    <div className="flex flex-col gap-1.5">
      <span className="text-sm font-medium text-ink-700">{label}</span>
      <div role="group" aria-label={label} className="grid grid-cols-5 overflow-hidden rounded-xl border border-paper-200">
        {LEVELS.map((level) => {
          const chosen = level === value;
          return (
            <button
              key={level}
              type="button"
              aria-pressed={chosen}
              className={`h-9 border-r border-paper-200 text-sm font-medium transition-colors last:border-r-0 ${
                chosen ? 'bg-ink-950 text-white' : 'bg-white text-ink-700 hover:bg-paper-100'
              }`}
              onClick={() => onChange(level)}
            >
              {level}
            </button>
          );
        })}
      </div>
    </div>
  );
}
