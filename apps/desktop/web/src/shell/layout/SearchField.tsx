import type { InputHTMLAttributes } from 'react';
import { Search, X } from 'lucide-react';

export interface SearchFieldProps {
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  /** More attributes and handlers for the text input (a list of matches under it, say). */
  inputProps?: Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'placeholder' | 'type'>;
}

/** Holds no state: every edit reports the whole new text. */
export function SearchField({ value, onChange, placeholder = '搜索人物、组织、标签或联系记录', inputProps }: SearchFieldProps): JSX.Element {
  return (
    <label className="relative flex w-full items-center">
      <Search size={16} className="pointer-events-none absolute left-3 text-ink-400" aria-hidden="true" />
      <input
        {...inputProps}
        type="text"
        data-global-search=""
        className="app-search-input h-10 w-full rounded-xl border pl-9 pr-9 text-sm outline-none transition"
        value={value}
        placeholder={placeholder}
        onChange={(event) => onChange(event.target.value)}
      />
      {value !== '' && (
        <button
          type="button"
          aria-label="清空搜索"
          className="absolute right-2 flex h-6 w-6 items-center justify-center rounded-full bg-paper-150 text-ink-500 hover:text-ink-800"
          onClick={() => onChange('')}
        >
          <X size={12} aria-hidden="true" />
        </button>
      )}
    </label>
  );
}
