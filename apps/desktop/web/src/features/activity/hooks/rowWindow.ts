/**
 * Which rows of a long list lie on screen. The list's rows are taken as `rowHeight` tall on
 * average; the rows above and below the visible band (plus `overscan` on each side) are left
 * out and their height kept by spacers, so a list of thousands of rows builds a few dozen.
 */
/** Lists up to this long are drawn whole: they cost little, and need no guessing of heights. */
export const DRAWN_WHOLE_UP_TO = 60;

export interface RowWindow {
  start: number;
  end: number;
  before: number;
  after: number;
}

export function rowWindow(
  count: number,
  rowHeight: number,
  listTop: number,
  viewportHeight: number,
  overscan: number,
): RowWindow {
  if (count <= DRAWN_WHOLE_UP_TO) return { start: 0, end: count, before: 0, after: 0 };
  const height = rowHeight > 0 ? rowHeight : 1;
  // listTop: where the list begins relative to the top of the viewport (negative once
  // scrolled past its start).
  const firstVisible = Math.floor(Math.max(0, -listTop) / height);
  const lastVisible = Math.ceil(Math.max(0, viewportHeight - listTop) / height);
  const start = Math.min(count, Math.max(0, firstVisible - overscan));
  const end = Math.max(start, Math.min(count, lastVisible + overscan));
  return { start, end, before: start * height, after: (count - end) * height };
}
