import { showBidiControls } from './bidi';

export interface RecordTextProps {
  text: string | null | undefined;
  className?: string;
  /** The text is its own title too: a line that cuts it short shows it whole on hover. */
  titled?: boolean;
}

/**
 * Text that comes from a record (a name, a title, a tag, a file name). It is isolated from
 * its surroundings for bidirectional layout, shows any bidirectional control as a visible
 * mark, and is never rewritten by the page translator: a tag named "家人" stays "家人" in
 * English, as on every other screen that shows it.
 */
export function RecordText({ text, className, titled = false }: RecordTextProps): JSX.Element {
  const shown = showBidiControls(text ?? '');
  return (
    <bdi className={className} title={titled ? shown : undefined} translate="no" data-record-text="">
      {shown}
    </bdi>
  );
}
