import type { ReactNode } from 'react';

/** A choice or a row of controls under its label, laid out as the people forms lay out their fields. */
export function LabeledField({ label, children }: { label: string; children: ReactNode }): JSX.Element {
  return (
    <label className="flex flex-col gap-1.5">
      <span className="text-sm font-medium text-ink-700">{label}</span>
      {children}
    </label>
  );
}
