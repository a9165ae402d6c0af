import type { ReactNode } from 'react';
import { DetailSection, EmptyLine } from './detailParts';

export interface DetailListSectionProps<T extends { id: number }> {
  title: string;
  items: readonly T[];
  /** What the section says when it has no rows. */
  emptyText: string;
  children: (item: T) => ReactNode;
}

/** A titled list of a detail panel: its rows, or the line that says there are none. */
export function DetailListSection<T extends { id: number }>({ title, items, emptyText, children }: DetailListSectionProps<T>): JSX.Element {
  return (
    <DetailSection title={title}>
      {items.length === 0 ? <EmptyLine text={emptyText} /> : <ul className="flex flex-col gap-2">{items.map((item) => children(item))}</ul>}
    </DetailSection>
  );
}

export interface DetailRowProps {
  /** Before the text, such as an avatar. */
  leading?: ReactNode;
  children: ReactNode;
  /** The buttons at the row's end. */
  actions: ReactNode;
  className?: string;
}

/** A row of a detail list: what it names, then the buttons that act on it. */
export function DetailRow({ leading, children, actions, className = '' }: DetailRowProps): JSX.Element {
  return (
    <li className={`flex flex-wrap items-center gap-3 rounded-xl border border-paper-200 px-3 py-2 ${className}`.trim()}>
      {leading}
      <div className="min-w-0 flex-1">{children}</div>
      <div className="flex flex-wrap gap-1.5">{actions}</div>
    </li>
  );
}
