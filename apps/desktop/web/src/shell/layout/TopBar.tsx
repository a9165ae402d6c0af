import { Plus } from 'lucide-react';
import { GlobalSearch } from './GlobalSearch';

export interface TopBarProps {
  searchQuery: string;
  onSearchChange: (text: string) => void;
  onQuickRecord: () => void;
  /** False on pages that bring a search field of their own. */
  showSearch?: boolean;
}

export function TopBar({ searchQuery, onSearchChange, onQuickRecord, showSearch = true }: TopBarProps): JSX.Element {
  return (
    <header className="app-topbar flex min-h-16 shrink-0 items-center gap-4 border-b px-[18px]">
      {showSearch && (
        <div className="min-w-[180px] max-w-[540px] flex-1">
          <GlobalSearch value={searchQuery} onChange={onSearchChange} />
        </div>
      )}
      <button type="button" className="topbar-quick-button ml-auto" onClick={onQuickRecord}>
        <Plus size={16} aria-hidden="true" />
        <span>快速记录</span>
      </button>
    </header>
  );
}
