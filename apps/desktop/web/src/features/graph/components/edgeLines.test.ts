import { describe, expect, it } from 'vitest';
import { clipLine, DASH_BUDGET, LENGTH_BUDGET, lineLooks, lineResolution, WIDE_INK_BUDGET } from './edgeLines';

describe('clipLine', () => {
  it.each([
    ['inside stays whole', [10, 10, 90, 50], [10, 10, 90, 50]],
    ['crossing the right side ends there', [50, 50, 150, 50], [50, 50, 100, 50]],
    ['across the whole surface, both ends cut', [-100, 50, 200, 50], [0, 50, 100, 50]],
    ['a diagonal out through a corner', [50, 50, 150, 150], [50, 50, 100, 100]],
    ['from far above, down into the middle', [50, -1000, 50, 50], [50, 0, 50, 50]],
    ['wholly to the left', [-50, 10, -10, 90], null],
    ['passing by a corner', [90, -30, 130, 10], null],
    ['a point on the surface', [20, 20, 20, 20], [20, 20, 20, 20]],
    ['a point off it', [120, 20, 120, 20], null],
  ] as const)('%s', (_, [x1, y1, x2, y2], expected) => {
    const line = [0, 0, 0, 0];
    const shows = clipLine(x1, y1, x2, y2, 100, 100, 0, line);
    expect(shows).toBe(expected !== null);
    if (expected !== null) expect(line.map((value) => Math.round(value * 1000) / 1000)).toEqual(expected);
  });

  it('widens the surface by the margin', () => {
    const line = [0, 0, 0, 0];
    expect(clipLine(-5, 50, -1, 50, 100, 100, 0, line)).toBe(false);
    expect(clipLine(-5, 50, -1, 50, 100, 100, 2, line)).toBe(true);
    expect(line).toEqual([-2, 50, -1, 50]);
  });
});

describe('lineLooks', () => {
  it('draws lines as asked while they fit the budgets', () => {
    expect(lineLooks([{ width: 3, dash: 5, length: 1000 }, { width: 0.4, dash: 1, length: 10 ** 7 }], 1)).toEqual([
      { width: 3, dash: 5 },
      { width: 0.4, dash: 0 },
    ]);
  });

  it('thins wide lines in proportion, never below a device pixel, once they would cover too much', () => {
    // 10,000 lines 700 pixels long across the view: far past the budget.
    const looks = lineLooks([{ width: 5.5, dash: 0, length: 7_000_000 }, { width: 1.65, dash: 0, length: 7_000_000 }], 1);
    expect(looks.map((look) => look.width)).toEqual([1, 1]);
    // Just past it, the wider group keeps more of its width than the narrower.
    const near = lineLooks([{ width: 4, dash: 0, length: WIDE_INK_BUDGET / 4 }, { width: 2, dash: 0, length: WIDE_INK_BUDGET / 4 }], 1);
    expect(near[0]!.width).toBeCloseTo(4 * (2 / 3));
    expect(near[1]!.width).toBeCloseTo(2 * (2 / 3));
    // On a surface of two device pixels per page pixel the area counts four times, the floor is half a page pixel.
    expect(lineLooks([{ width: 3, dash: 0, length: 7_000_000 }], 2)[0]!.width).toBe(0.5);
  });

  it('lengthens dashes so that a drawing holds no more than the budget of them', () => {
    const [look] = lineLooks([{ width: 1, dash: 5.5, length: 7_000_000 }], 1);
    expect(7_000_000 / (2 * look!.dash)).toBeCloseTo(DASH_BUDGET);
    // Dashes too short to see are no dashes.
    expect(lineLooks([{ width: 1, dash: 1.5, length: 100 }], 1)[0]!.dash).toBe(0);
  });
});

describe('lineResolution', () => {
  it.each([
    [LENGTH_BUDGET, 1, 1],
    [LENGTH_BUDGET + 1, 1, 0.5],
    [LENGTH_BUDGET, 2, 0.5],
    [2 * LENGTH_BUDGET, 1, 0.5],
    [2 * LENGTH_BUDGET + 1, 1, 0.25],
    [100 * LENGTH_BUDGET, 1, 0.25],
  ])('%d pixels of lines at %d device pixels a pixel: %d', (length, ratio, expected) => {
    // Split over two groups: what counts is the drawing's whole length.
    const groups = [{ width: 1, dash: 0, length: length / 2 }, { width: 3, dash: 5, length: length / 2 }];
    expect(lineResolution(groups, ratio)).toBe(expected);
  });
});
