import type { ReactNode } from 'react';
import type { RouteKey } from '../navigation/routeKeys';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';

export interface AppLayoutProps {
  activeRoute: RouteKey;
  onNavigate: (route: RouteKey) => void;
  searchQuery: string;
  onSearchChange: (text: string) => void;
  onOpenSettings: () => void;
  onQuickRecord: () => void;
  /** A notice over the pages, such as a disconnected workspace. */
  notice?: ReactNode;
  children?: ReactNode;
}

/**
 * Routes with search fields of their own. Their top bar keeps its place and its quick-record
 * button but shows no search field, so that every page's heading stands at the same height.
 */
const ROUTES_WITH_OWN_SEARCH: ReadonlySet<RouteKey> = new Set<RouteKey>(['graph', 'persons']);

/**
 * One inset for every page, so that headings stand at the same place. The graph's canvas runs
 * to the edges; its page keeps the same inset for its own heading.
 */
function contentClassFor(route: RouteKey): string {
  if (route === 'graph') return 'h-full';
  if (route === 'today') return 'w-full px-8 py-7';
  return 'w-full max-w-[1320px] px-8 py-7';
}

export function AppLayout({
  activeRoute,
  onNavigate,
  searchQuery,
  onSearchChange,
  onOpenSettings,
  onQuickRecord,
  notice,
  children,
}: AppLayoutProps): JSX.Element {
  return (
    <div className="app-shell flex h-screen w-full overflow-hidden">
      <Sidebar activeRoute={activeRoute} onNavigate={onNavigate} onOpenSettings={onOpenSettings} />
      <div className="flex min-w-0 flex-1 flex-col">
        <TopBar
          searchQuery={searchQuery}
          onSearchChange={onSearchChange}
          onQuickRecord={onQuickRecord}
          showSearch={!ROUTES_WITH_OWN_SEARCH.has(activeRoute)}
        />
        {notice}
        <main className={`app-main min-h-0 flex-1 overflow-y-auto ${activeRoute === 'graph' ? 'bg-paper-100' : 'bg-transparent'}`}>
          <div className={contentClassFor(activeRoute)} data-testid="app-content">
            {children}
          </div>
        </main>
      </div>
    </div>
  );
}
