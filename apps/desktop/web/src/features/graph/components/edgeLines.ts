/**
 * What the large canvas's edges cost to draw, kept to what the screen can show. Without a
 * graphics card a stroke costs by the pixel: a wide line by its area, a dashed one by its
 * dashes. Thousands of long lines across the view (a person with ten thousand neighbours, seen
 * close up) would take seconds in one frame, where all that shows is the screen covered in ink.
 */

/**
 * The part of the line from (x1, y1) to (x2, y2) that falls on a surface of this size widened
 * by `margin` on every side, written to `out` as x1, y1, x2, y2; false when none of it does.
 * Called for every edge of every frame, so it makes nothing new.
 */
export function clipLine(
  x1: number,
  y1: number,
  x2: number,
  y2: number,
  width: number,
  height: number,
  margin: number,
  out: number[],
): boolean {
  const dx = x2 - x1;
  const dy = y2 - y1;
  let from = 0;
  let to = 1;
  // Each side of the widened surface, as p * t <= q for the points (x1 + t dx, y1 + t dy) inside.
  for (let side = 0; side < 4; side += 1) {
    const p = side === 0 ? -dx : side === 1 ? dx : side === 2 ? -dy : dy;
    const q = side === 0 ? x1 + margin : side === 1 ? width + margin - x1 : side === 2 ? y1 + margin : height + margin - y1;
    if (p === 0) {
      if (q < 0) return false;
      continue;
    }
    const t = q / p;
    if (p < 0) from = Math.max(from, t);
    else to = Math.min(to, t);
    if (from > to) return false;
  }
  out[0] = x1 + from * dx;
  out[1] = y1 + from * dy;
  out[2] = x1 + to * dx;
  out[3] = y1 + to * dy;
  return true;
}

/** A group of lines drawn with one stroke: their width and dash on screen, their length on screen in all. */
export interface LineGroup {
  width: number;
  dash: number;
  length: number;
}

/** How each group is stroked: its width, and its dash (0 for a solid line). */
export interface LineLook {
  width: number;
  dash: number;
}

/**
 * Area (in device pixels) that the lines wider than a pixel may cover in one drawing; beyond it
 * they are drawn thinner, down to a pixel, where a line costs by its length alone.
 */
export const WIDE_INK_BUDGET = 1_200_000;
/**
 * Length (in device pixels) of the lines one drawing may stroke at full resolution; beyond it
 * they are stroked at half or a quarter of it and the result is stretched over the view.
 */
export const LENGTH_BUDGET = 3_500_000;
/** Dashes one drawing may hold; beyond it the dashes grow longer. */
export const DASH_BUDGET = 5_000;
/** Dashes shorter than this on screen do not show as dashes: the line is drawn solid. */
const SHORTEST_DASH = 2;

/**
 * The looks of the groups for one drawing at `ratio` device pixels per page pixel: as asked
 * while they fit the budgets; past one, wide lines are thinned in proportion (never below a
 * pixel) and dashes lengthened, so that a drawing costs at most about the budgets plus a pixel
 * wide line's cost for each line's length on screen.
 */
export function lineLooks(groups: readonly LineGroup[], ratio: number): LineLook[] {
  let ink = 0;
  let dashes = 0;
  for (const group of groups) {
    if (group.width * ratio > 1) ink += group.length * group.width * ratio * ratio;
    if (group.dash >= SHORTEST_DASH) dashes += group.length / (2 * group.dash);
  }
  const thinning = ink > WIDE_INK_BUDGET ? WIDE_INK_BUDGET / ink : 1;
  const lengthening = dashes > DASH_BUDGET ? dashes / DASH_BUDGET : 1;
  return groups.map((group) => ({
    width: group.width * ratio > 1 ? Math.max(group.width * thinning, 1 / ratio) : group.width,
    dash: group.dash >= SHORTEST_DASH ? group.dash * lengthening : 0,
  }));
}

/**
 * The share of full resolution (1, 1/2 or 1/4) at which the lines of a drawing are stroked:
 * a line costs by its length in device pixels, and once they run to more than the budget the
 * lines are too many to tell apart anyway.
 */
export function lineResolution(groups: readonly LineGroup[], ratio: number): number {
  const length = groups.reduce((sum, group) => sum + group.length, 0) * ratio;
  if (length <= LENGTH_BUDGET) return 1;
  return length <= 2 * LENGTH_BUDGET ? 0.5 : 0.25;
}
