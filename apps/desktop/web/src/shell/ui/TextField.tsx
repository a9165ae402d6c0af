import { useId } from 'react';

export type TextFieldInputType = 'text' | 'email' | 'tel' | 'url' | 'search' | 'date' | 'datetime-local';

/** The label above its field as the forms lay it out: six pixels apart, or four in `tight` forms. */
const LOOK = {
  regular: { field: 'block', label: 'mb-1.5 block text-sm font-medium text-ink-700', control: 'app-input w-full', note: 'mt-1.5 block text-xs' },
  tight: { field: 'flex flex-col gap-1 text-sm', label: 'font-medium text-ink-700', control: 'app-input', note: 'block text-xs' },
} as const;

export interface TextFieldProps {
  /** The visible label; a required field says so in it ("名称 *"). */
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** A text area in place of a one-line field. */
  multiline?: boolean;
  rows?: number;
  type?: TextFieldInputType;
  name?: string;
  placeholder?: string;
  readOnly?: boolean;
  /** A line under the field that helps to fill it in. */
  hint?: string;
  /** What is wrong with the value; marks the field invalid. */
  error?: string;
  /** The field's id, for a control elsewhere that points at it; one is made when not given. */
  id?: string;
  tight?: boolean;
  /** Added to the field's own classes: its place in a grid. */
  className?: string;
  /** Added to the input's own classes: a text area's height, a monospaced font. */
  inputClassName?: string;
}

function joined(...parts: Array<string | undefined>): string {
  return parts.filter((part) => part !== undefined && part !== '').join(' ');
}

/**
 * A labelled text field bound to a text. The label wraps the field, as the forms have it, and
 * names it by its own words only: a hint or an error under the field describes it instead.
 */
export function TextField({
  label,
  value,
  onChange,
  multiline = false,
  rows,
  type,
  name,
  placeholder,
  readOnly,
  hint,
  error,
  id,
  tight = false,
  className,
  inputClassName,
}: TextFieldProps): JSX.Element {
  const look = LOOK[tight ? 'tight' : 'regular'];
  const madeId = useId();
  const controlId = id ?? madeId;
  const labelId = `${controlId}-label`;
  const hintId = hint !== undefined && hint !== '' ? `${controlId}-hint` : undefined;
  const errorId = error !== undefined && error !== '' ? `${controlId}-error` : undefined;
  const describedBy = joined(hintId, errorId);
  const shared = {
    id: controlId,
    className: joined(look.control, inputClassName),
    name,
    value,
    placeholder,
    readOnly,
    'aria-labelledby': labelId,
    'aria-describedby': describedBy === '' ? undefined : describedBy,
    'aria-invalid': errorId !== undefined ? true : undefined,
  };
  return (
    <label className={joined(look.field, className)}>
      <span id={labelId} className={look.label}>
        {label}
      </span>
      {multiline ? (
        <textarea {...shared} rows={rows} onChange={(event) => onChange(event.target.value)} />
      ) : (
        <input {...shared} type={type} onChange={(event) => onChange(event.target.value)} />
      )}
      {hintId !== undefined && (
        <span id={hintId} className={`${look.note} text-ink-500`}>
          {hint}
        </span>
      )}
      {errorId !== undefined && (
        <span id={errorId} className={`${look.note} text-rose-700`}>
          {error}
        </span>
      )}
    </label>
  );
}
