import type { ReactNode } from 'react';

/** A titled part of the project drawer. */
export function ProjectSection({ title, icon, children }: { title: string; icon: ReactNode; children: ReactNode }): JSX.Element {
  return (
    <section className="space-y-3">
      <h3 className="flex items-center gap-2 text-sm font-semibold text-ink-950">
        {icon}
        {title}
      </h3>
      {children}
    </section>
  );
}

/** What a part of the project drawer says when it has nothing to show. */
export function ProjectSectionEmpty({ text }: { text: string }): JSX.Element {
  return <p className="rounded-2xl border border-dashed border-paper-300 px-4 py-4 text-center text-sm text-ink-500">{text}</p>;
}
