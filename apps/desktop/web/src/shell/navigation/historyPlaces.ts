// Each history entry the page makes carries its place: how many entries lie before it since the
// page's first. A move back or forward then tells how far it went, and can be undone by as many
// steps the other way.

const PLACE = 'quilloryPlace';

/** The place of the entry the page shows. */
let shown = 0;

function placeOf(state: unknown): number | null {
  if (typeof state !== 'object' || state === null) return null;
  const place = (state as Record<string, unknown>)[PLACE];
  return typeof place === 'number' && Number.isSafeInteger(place) ? place : null;
}

/** Gives the current entry a place, keeping the rest of its state and its address. */
function markPlace(place: number): number {
  const state: unknown = window.history.state;
  const rest = typeof state === 'object' && state !== null ? state : {};
  window.history.replaceState({ ...rest, [PLACE]: place }, '');
  return place;
}

/** The page shows the current entry, as it is at start or after a reload. */
export function startPlaces(): void {
  shown = placeOf(window.history.state) ?? markPlace(0);
}

export function placeShown(): number {
  return shown;
}

/** The page now shows the entry at `place`. */
export function showPlace(place: number): void {
  shown = place;
}

/**
 * The place of the entry the history has just moved to; one a script pushed by itself, which
 * holds none, comes after the entry shown.
 */
export function placeArrivedAt(): number {
  return placeOf(window.history.state) ?? markPlace(shown + 1);
}

/** Moves to `address` as a new entry, the one after the entry shown. */
export function pushAddress(address: string): void {
  shown += 1;
  window.history.pushState({ [PLACE]: shown }, '', address);
}
