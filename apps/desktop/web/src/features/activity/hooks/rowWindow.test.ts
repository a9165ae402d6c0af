import { describe, expect, it } from 'vitest';
import { DRAWN_WHOLE_UP_TO, rowWindow } from './rowWindow';

describe('rowWindow', () => {
  it.each([
    // count, row height, list top, viewport, overscan → start, end, before, after
    ['a short list is drawn whole', DRAWN_WHOLE_UP_TO, 50, -10_000, 600, 2, 0, DRAWN_WHOLE_UP_TO, 0, 0],
    ['the top of a long list', 5000, 50, 100, 600, 2, 0, 12, 0, (5000 - 12) * 50],
    ['scrolled into the middle', 5000, 50, -10_000, 600, 2, 198, 214, 198 * 50, (5000 - 214) * 50],
    ['scrolled past the end', 5000, 50, -300_000, 600, 2, 5000, 5000, 5000 * 50, 0],
    ['a list still below the screen: only the overscan', 5000, 50, 2000, 600, 2, 0, 2, 0, 4998 * 50],
  ])('%s', (_label, count, height, top, viewport, overscan, start, end, before, after) => {
    expect(rowWindow(count, height, top, viewport, overscan)).toEqual({ start, end, before, after });
  });

  it('builds no more rows for 5,000 reminders than for 100', () => {
    const few = rowWindow(100, 60, -1200, 800, 6);
    const many = rowWindow(5000, 60, -1200, 800, 6);
    expect(many.end - many.start).toBe(few.end - few.start);
    expect(many.end - many.start).toBeLessThan(40);
  });
});
