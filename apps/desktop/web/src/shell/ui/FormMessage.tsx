export type FormMessageTone = 'error' | 'info';

const LOOK: Readonly<Record<FormMessageTone, { role: 'alert' | 'status'; className: string }>> = {
  error: { role: 'alert', className: 'break-words rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700' },
  info: { role: 'status', className: 'break-words rounded-xl border border-paper-200 bg-paper-50 px-3 py-2 text-sm text-ink-700' },
};

export interface FormMessageProps {
  /** Nothing, or an empty text, shows no line. */
  text: string | null | undefined;
  tone?: FormMessageTone;
}

/** The line a form shows above its fields: why a save failed, or a word such as "nothing to save". */
export function FormMessage({ text, tone = 'error' }: FormMessageProps): JSX.Element | null {
  if (text === null || text === undefined || text === '') return null;
  const { role, className } = LOOK[tone];
  return (
    <p role={role} className={className}>
      {text}
    </p>
  );
}
