export interface SelectionBarProps {
  count: number;
  /** Nothing on the page to choose. */
  pageEmpty: boolean;
  onTogglePage: () => void;
  onClear: () => void;
  onBulk: () => void;
}

/** How many persons are chosen, and the buttons to choose the page, clear the choice and change them all. */
export function SelectionBar({ count, pageEmpty, onTogglePage, onClear, onBulk }: SelectionBarProps): JSX.Element {
  return (
    <div className="flex flex-wrap items-center gap-2 text-sm">
      <button type="button" className="app-button-ghost h-8 px-2.5 text-sm" onClick={onTogglePage} disabled={pageEmpty}>
        选择当前页
      </button>
      <span className="text-ink-500">{`已选择 ${count} 位`}</span>
      {count > 0 && (
        <button type="button" className="app-button-ghost h-8 px-2.5 text-sm" onClick={onClear}>
          清空
        </button>
      )}
      <button type="button" className="app-button-secondary h-8 px-3 text-sm" disabled={count === 0} onClick={onBulk}>
        批量修改
      </button>
    </div>
  );
}
