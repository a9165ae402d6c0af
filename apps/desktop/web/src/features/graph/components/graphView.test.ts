import { describe, expect, it } from 'vitest';
import { boundsOf, centredOn, fitView, MAX_SCALE, toGraph, toScreen, zoomAround } from './graphView';

describe('graph view', () => {
  it('fits a graph into the surface, centred, with a margin', () => {
    const bounds = boundsOf([0, 1000], [0, 500], [10, 10]);
    expect(bounds).toEqual({ minX: -10, minY: -10, maxX: 1010, maxY: 510 });
    const view = fitView(bounds, 1048, 800);
    expect(view.scale).toBeCloseTo(1000 / 1020);
    const middle = toScreen(view, { x: 500, y: 250 });
    expect(middle.x).toBeCloseTo(524);
    expect(middle.y).toBeCloseTo(400);
    for (const corner of [{ x: -10, y: -10 }, { x: 1010, y: 510 }]) {
      const at = toScreen(view, corner);
      expect(at.x).toBeGreaterThanOrEqual(23.9);
      expect(at.x).toBeLessThanOrEqual(1048 - 23.9);
    }
  });

  it.each([
    ['one node', [5], [5], [0]],
    ['no room', [0, 1], [0, 1], [0, 0]],
  ])('never zooms a fit of %s in without bound', (_name, xs, ys, radii) => {
    expect(fitView(boundsOf(xs, ys, radii), 800, 600).scale).toBeLessThanOrEqual(1.4);
  });

  it('fits nothing at scale one', () => {
    expect(fitView(null, 800, 600)).toEqual({ scale: 1, offsetX: 400, offsetY: 300 });
  });

  it('zooms round a point that stays where it is, within bounds', () => {
    const view = centredOn(0.5, 100, 100, 800, 600);
    const before = toGraph(view, { x: 200, y: 150 });
    const zoomed = zoomAround(view, 2, 200, 150);
    expect(zoomed.scale).toBe(1);
    const after = toGraph(zoomed, { x: 200, y: 150 });
    expect(after.x).toBeCloseTo(before.x);
    expect(after.y).toBeCloseTo(before.y);
    expect(zoomAround(view, 1e9, 0, 0).scale).toBe(MAX_SCALE);
  });
});
