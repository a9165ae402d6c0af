import { useNavigationStore } from './navigationStore';
import { routeFromLocation } from './routeKeys';

/**
 * Moves to a page address (path and query) as a new history entry. A page already open reads
 * its address again, as on a move back or forward, so that what the address asks for (a
 * person's detail, a panel, a day) is shown there too.
 */
export function openAddress(address: string): void {
  window.history.pushState(null, '', address);
  const path = address.split('?')[0] ?? address;
  useNavigationStore.getState().setActiveRoute(routeFromLocation(path));
  window.dispatchEvent(new PopStateEvent('popstate'));
}
