import { Fragment, type ReactNode } from 'react';
import { useRowWindow } from '../hooks/useRowWindow';

export interface WindowedListProps<T> {
  items: readonly T[];
  /** A first guess of a row's height in pixels; the drawn rows then give the real one. */
  rowEstimate: number;
  itemKey: (item: T) => string | number;
  renderItem: (item: T) => ReactNode;
  className?: string;
  testId?: string;
}

/** A list whose rows exist only while they are on screen (each row renders its own `<li>`). */
export function WindowedList<T>({ items, rowEstimate, itemKey, renderItem, className, testId }: WindowedListProps<T>): JSX.Element {
  const { listRef, window } = useRowWindow<HTMLUListElement>(items.length, rowEstimate);
  return (
    <ul ref={listRef} className={className} data-testid={testId}>
      {window.before > 0 && <li aria-hidden="true" style={{ height: window.before }} />}
      {items.slice(window.start, window.end).map((item) => (
        <Fragment key={itemKey(item)}>{renderItem(item)}</Fragment>
      ))}
      {window.after > 0 && <li aria-hidden="true" style={{ height: window.after }} />}
    </ul>
  );
}
