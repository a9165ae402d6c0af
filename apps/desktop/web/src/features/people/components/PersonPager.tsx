import { ChevronLeft, ChevronRight } from 'lucide-react';
import { Choice } from '../../../shell/ui/Choice';
import { PAGE_SIZES, pageWindow, shownRange } from '../hooks/pager';

export interface PersonPagerProps {
  page: number;
  count: number;
  size: number;
  total: number;
  onPage: (page: number) => void;
  onSize: (size: number) => void;
}

/** Which persons are shown, the page buttons and the page size. */
export function PersonPager({ page, count, size, total, onPage, onSize }: PersonPagerProps): JSX.Element {
  const [first, last] = shownRange(page, size, total);
  return (
    <div className="flex flex-wrap items-center justify-between gap-3 border-t border-paper-200 pt-3 text-sm text-ink-500">
      <span>{`显示 ${first}-${last}，共 ${total} 人`}</span>
      <div className="flex items-center gap-1">
        <button type="button" className="app-button-ghost inline-flex h-8 items-center gap-1 px-2 text-sm" disabled={page <= 1} onClick={() => onPage(page - 1)}>
          <ChevronLeft size={14} aria-hidden="true" />
          上一页
        </button>
        {pageWindow(page, count).map((number) => (
          <button
            key={number}
            type="button"
            aria-current={number === page ? 'page' : undefined}
            className={`h-8 min-w-[2rem] rounded-lg px-2 text-sm ${number === page ? 'bg-moss-600 text-white' : 'hover:bg-paper-150'}`}
            onClick={() => onPage(number)}
          >
            {number}
          </button>
        ))}
        <button type="button" className="app-button-ghost inline-flex h-8 items-center gap-1 px-2 text-sm" disabled={page >= count} onClick={() => onPage(page + 1)}>
          下一页
          <ChevronRight size={14} aria-hidden="true" />
        </button>
      </div>
      <label className="flex items-center gap-2">
        每页
        <select className="app-input h-8 w-20 py-0" value={String(size)} onChange={(event) => onSize(Number(event.target.value))}>
          {PAGE_SIZES.map((choice) => (
            <Choice key={choice} value={String(choice)}>
              {choice}
            </Choice>
          ))}
        </select>
      </label>
    </div>
  );
}
