import { describe, expect, it } from 'vitest';
import { drawnAlready, drawnNow, freshLive } from './largeGraphLive';

describe('drawnAlready', () => {
  const scene = { nodes: [], edges: [], index: new Map<string, number>() };
  const drawing = { scene, active: null, markedId: 'a', theme: 'light' };

  it('holds once a frame drew what would be drawn now, and no longer after any change', () => {
    const live = freshLive();
    expect(drawnAlready(live, drawing)).toBe(false);
    live.drawn = drawnNow(live, drawing);
    expect(drawnAlready(live, { ...drawing })).toBe(true);
    expect(drawnAlready(live, { ...drawing, markedId: 'b' })).toBe(false);
    expect(drawnAlready(live, { ...drawing, scene: { ...scene } })).toBe(false);
    // A part of the drawing that the last frame did not have.
    expect(drawnAlready(live, { ...drawing, hoveredId: null })).toBe(false);
    live.places.move('a', { x: 1, y: 1 });
    live.places.follow([{ id: 'a' }]);
    expect(drawnAlready(live, drawing)).toBe(false);
    live.drawn = drawnNow(live, drawing);
    live.view = { scale: 1, offsetX: 0, offsetY: 0 };
    expect(drawnAlready(live, drawing)).toBe(false);
    live.drawn = drawnNow(live, drawing);
    live.size = { width: 10, height: 10, ratio: 1 };
    expect(drawnAlready(live, drawing)).toBe(false);
  });
});
