import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { routeFromLocation } from '../../../shell/navigation/routeKeys';

/** Moves to a page address (path and query) as a new history entry. */
export function navigateTo(address: string): void {
  window.history.pushState(null, '', address);
  const path = address.split('?')[0] ?? address;
  useNavigationStore.getState().setActiveRoute(routeFromLocation(path));
}
