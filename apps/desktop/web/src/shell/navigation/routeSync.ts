import { useEffect } from 'react';
import { useNavigationStore, type GraphDepth } from './navigationStore';
import { routeFromLocation } from './routeKeys';

function depthOf(text: string | null): GraphDepth {
  return text !== null && text.trim() !== '' && Number(text) === 2 ? 2 : 1;
}

/**
 * Makes the store show what the location says. It never adds a history entry: the browser has
 * already moved (start, back, forward), and pushing here would trap the user on a focused graph.
 */
export function syncRouteFromLocation(): void {
  if (window.location.pathname === '/') window.history.replaceState(window.history.state, '', '/today');
  const store = useNavigationStore.getState();
  const route = routeFromLocation(window.location.pathname);
  store.setActiveRoute(route);
  if (route !== 'graph') return;
  const params = new URLSearchParams(window.location.search);
  const focus = params.get('focus');
  if (focus !== null && focus !== '') store.showGraphFocus({ nodeId: focus, depth: depthOf(params.get('depth')) });
  else store.clearGraphFocus();
}

/** Follows the location once at mount and on every back or forward navigation. */
export function useRouteSync(): void {
  useEffect(() => {
    syncRouteFromLocation();
    window.addEventListener('popstate', syncRouteFromLocation);
    return () => window.removeEventListener('popstate', syncRouteFromLocation);
  }, []);
}
