import { showBidiControls } from './bidi';

/**
 * Text that comes from a record (a name, a title, a tag, a file name). It is isolated from
 * its surroundings for bidirectional layout, shows any bidirectional control as a visible
 * mark, and is never rewritten by the page translator: a tag named "家人" stays "家人" in
 * English, as on every other screen that shows it.
 */
export function RecordText({ text, className }: { text: string | null | undefined; className?: string }): JSX.Element {
  return (
    <bdi className={className} translate="no" data-record-text="">
      {showBidiControls(text ?? '')}
    </bdi>
  );
}
