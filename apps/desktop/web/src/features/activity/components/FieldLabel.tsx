/** The label above a field that is no text field: a choice, a row of buttons. */
export function FieldLabel({ text }: { text: string }): JSX.Element {
  return <span className="mb-1.5 block text-sm font-medium text-ink-700">{text}</span>;
}
