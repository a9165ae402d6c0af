import { CalendarClock } from 'lucide-react';

export interface DateTimeFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  required?: boolean;
  warning?: string;
}

export function DateTimeField({ label, value, onChange, required = false, warning }: DateTimeFieldProps): JSX.Element {
  return (
    <label className="block">
      <span className="mb-1.5 flex items-center gap-1.5 text-sm font-medium text-ink-700">
        <CalendarClock size={14} aria-hidden="true" />
        {label}
        {required && ' *'}
      </span>
      <input
        type="datetime-local"
        className="app-input w-full"
        value={value}
        required={required}
        onChange={(event) => onChange(event.target.value)}
      />
      {warning !== undefined && warning !== '' && <span className="mt-1.5 block text-xs text-amber-700">{warning}</span>}
    </label>
  );
}
