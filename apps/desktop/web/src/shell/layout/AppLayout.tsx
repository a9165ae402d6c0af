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
  children?: ReactNode;
}

/** Routes with search fields of their own have no top bar. */
const ROUTES_WITHOUT_TOP_BAR: ReadonlySet<RouteKey> = new Set<RouteKey>(['graph', 'persons']);

function contentClassFor(route: RouteKey): string {
  if (route === 'graph') return 'h-full';
  if (route === 'today') return 'w-full px-[18px] py-4 xl:px-6 2xl:px-8';
  return 'mx-auto w-full max-w-[1320px] px-8 py-7';
}

export function AppLayout({
  activeRoute,
  onNavigate,
  searchQuery,
  onSearchChange,
  onOpenSettings,
  onQuickRecord,
  children,
}: AppLayoutProps): JSX.Element {
  return (
    <div className="app-shell flex h-screen w-full overflow-hidden">
      <Sidebar activeRoute={activeRoute} onNavigate={onNavigate} onOpenSettings={onOpenSettings} />
      <div className="flex min-w-0 flex-1 flex-col">
        {!ROUTES_WITHOUT_TOP_BAR.has(activeRoute) && (
          <TopBar searchQuery={searchQuery} onSearchChange={onSearchChange} onQuickRecord={onQuickRecord} />
        )}
        <main className={`app-main min-h-0 flex-1 overflow-y-auto ${activeRoute === 'graph' ? 'bg-paper-100' : 'bg-transparent'}`}>
          <div className={contentClassFor(activeRoute)} data-testid="app-content">
            {children}
          </div>
        </main>
      </div>
    </div>
  );
}
