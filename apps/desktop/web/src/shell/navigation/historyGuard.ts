import { placeArrivedAt, placeShown, showPlace, startPlaces } from './historyPlaces';
import { mayLeavePage } from './leavePage';
import { useNavigationStore } from './navigationStore';
import { routeFromLocation } from './routeKeys';

// A move back or forward (the history's own, a mouse's back button, a key) has happened by the
// time the page hears of it. Leaving a page whose form holds unsaved text asks first, as a link
// does; declined, the move is undone: the history goes back to the entry shown, and no page
// reads the address it was briefly at.

/** The place a declined move is being undone to, until the history arrives there. */
let undoing: number | null = null;

function onMove(event: PopStateEvent): void {
  const place = placeArrivedAt();
  const shown = placeShown();
  if (undoing !== null) {
    const undone = place === undoing;
    undoing = null;
    if (undone) {
      event.stopImmediatePropagation();
      return;
    }
  }
  if (mayLeavePage(useNavigationStore.getState().activeRoute, routeFromLocation(window.location.pathname))) {
    showPlace(place);
    return;
  }
  event.stopImmediatePropagation();
  if (place !== shown) {
    undoing = shown;
    window.history.go(shown - place);
  }
}

/**
 * Asks before a move of the history takes the page away from unsaved text. Installed before
 * anything else hears the history's moves, so that a declined one reaches none of them; returns
 * the removal.
 */
export function guardHistoryMoves(): () => void {
  startPlaces();
  undoing = null;
  window.addEventListener('popstate', onMove, { capture: true });
  return () => window.removeEventListener('popstate', onMove, { capture: true });
}
