import { useRef, type RefObject } from 'react';
import { FileUp } from 'lucide-react';
import { showBidiControls } from './bidi';
import { fileNameEnd } from './fileNameEnd';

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
 * The chosen file's name on one line: a name too long for it gives way in the middle, so that
 * its end and its extension stay in sight, and reads whole on hover. An end wider than the
 * whole line (a long extension of wide characters) is cut short itself rather than push the
 * dialog wide. A record's text, as `RecordText` shows one.
 */
function ChosenName({ name }: { name: string }): JSX.Element {
  const shown = showBidiControls(name);
  const { start, end } = fileNameEnd(shown);
  return (
    <bdi className="flex min-w-0 text-sm text-ink-500" title={shown} translate="no" data-record-text="">
      <span className="min-w-0 truncate">{start}</span>
      <span className="max-w-full shrink-0 overflow-hidden text-ellipsis whitespace-pre">{end}</span>
    </bdi>
  );
}

/**
 * A file from the disk: a button of the page's own and the chosen file's name. The browser's
 * file input would read "Choose File / no file selected" in the system's language whatever
 * the page's; it stays hidden, and the button opens its chooser (the program's own).
 */
export function FileField({ accept, label, file, onChange, inputRef }: FileFieldProps): JSX.Element {
  const ownRef = useRef<HTMLInputElement>(null);
  const input = inputRef ?? ownRef;
  // The input is emptied before its chooser opens: one still holding the last file would take
  // a choice of the same path as no change, and keep the file it read before (gone from the
  // disk then, perhaps, and put back since) rather than read the one chosen now.
  const openChooser = (): void => {
    if (input.current === null) return;
    input.current.value = '';
    input.current.click();
  };
  return (
    <div role="group" aria-label={label} className="flex min-w-0 items-center gap-3">
      <button type="button" className="app-button-secondary inline-flex h-9 shrink-0 items-center gap-1.5 px-3 text-sm" onClick={openChooser}>
        <FileUp size={14} aria-hidden="true" />
        选择文件
      </button>
      {file !== null ? <ChosenName name={file.name} /> : <span className="min-w-0 truncate text-sm text-ink-500">未选择文件</span>}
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
