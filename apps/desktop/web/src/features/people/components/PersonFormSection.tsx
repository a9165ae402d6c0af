import type { ReactNode } from 'react';

/** One titled part of the person form. */
export function PersonFormSection({ title, children }: { title: string; children: ReactNode }): JSX.Element {
  return (
    <section className="flex flex-col gap-3">
      <h3 className="text-sm font-semibold text-ink-950">{title}</h3>
      {children}
    </section>
  );
}
