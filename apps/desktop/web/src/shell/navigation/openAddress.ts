import { pushAddress } from './historyPlaces';
import { mayLeavePage } from './leavePage';
import { useNavigationStore } from './navigationStore';
import { routeFromLocation } from './routeKeys';

/**
 * Moves to a page address (path and query) as a new history entry, or in place of the current
 * one with `replace`. A page already open reads its address again, as on a move back or forward,
 * so that what the address asks for (a person's detail, a panel, a day) is shown there too.
 * Leaving a page whose form holds unsaved text asks first; declined, nothing moves.
 */
export function openAddress(address: string, { replace = false }: { replace?: boolean } = {}): void {
  const path = address.split('?')[0] ?? address;
  const route = routeFromLocation(path);
  if (!mayLeavePage(useNavigationStore.getState().activeRoute, route)) return;
  if (replace) window.history.replaceState(window.history.state, '', address);
  else pushAddress(address);
  useNavigationStore.getState().setActiveRoute(route);
  window.dispatchEvent(new PopStateEvent('popstate'));
}

/**
 * Writes the address of the page that is shown (a detail closed, a filter cleared) in place of
 * the current entry. Nothing moves and no page reads its address again: the page changed it.
 */
export function tidyAddress(address: string): void {
  window.history.replaceState(window.history.state, '', address);
}

/**
 * Tidies the address to `path` once the record it names by `name` (`/tags?tag=3`) is closed; an
 * address that names none is left as it is.
 */
export function tidyRecordAddress(path: string, name: string): void {
  if (new URLSearchParams(window.location.search).has(name)) tidyAddress(path);
}
