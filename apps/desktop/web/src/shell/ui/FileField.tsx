import { useRef, type RefObject } from 'react';
import { FileUp } from 'lucide-react';
import { RecordText } from './RecordText';

export interface FileFieldProps {
  /** What the chooser takes, as the file input's `accept`. */
  accept?: string;
  /** The field's name for assistive technology. */
  label: string;
  /** The file chosen, shown by its name. */
  file: File | null;
  onChange: (file: File | null) => void;
  /** The file input itself, for a caller that empties it after a save. */
  inputRef?: RefObject<HTMLInputElement>;
}

/**
 * A file from the disk: a button of the page's own and the chosen file's name. The browser's
 * file input would read "Choose File / no file selected" in the system's language whatever
 * the page's; it stays hidden, and the button opens its chooser (the program's own).
 */
export function FileField({ accept, label, file, onChange, inputRef }: FileFieldProps): JSX.Element {
  const ownRef = useRef<HTMLInputElement>(null);
  const input = inputRef ?? ownRef;
  return (
    <div role="group" aria-label={label} className="flex min-w-0 items-center gap-3">
      <button type="button" className="app-button-secondary inline-flex h-9 shrink-0 items-center gap-1.5 px-3 text-sm" onClick={() => input.current?.click()}>
        <FileUp size={14} aria-hidden="true" />
        选择文件
      </button>
      <span className="min-w-0 truncate text-sm text-ink-500">{file !== null ? <RecordText text={file.name} /> : '未选择文件'}</span>
      <input
        ref={input}
        type="file"
        hidden
        tabIndex={-1}
        accept={accept}
        onChange={(event) => onChange(event.target.files?.[0] ?? null)}
      />
    </div>
  );
}
