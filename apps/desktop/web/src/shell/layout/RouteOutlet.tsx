import type { ReactNode } from 'react';
import type { RouteKey } from '../navigation/routeKeys';

export interface RouteOutletProps {
  activeRoute: RouteKey;
  pages: Partial<Record<RouteKey, ReactNode>>;
}

/** Only the active route's page is mounted; leaving a route unmounts it. */
export function RouteOutlet({ activeRoute, pages }: RouteOutletProps): JSX.Element | null {
  const page = pages[activeRoute];
  if (page === undefined) return null;
  return (
    <section key={activeRoute} className="h-full" data-route={activeRoute}>
      {page}
    </section>
  );
}
