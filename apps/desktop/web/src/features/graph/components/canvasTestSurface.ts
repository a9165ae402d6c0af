import { act } from '@testing-library/react';
import { vi } from 'vitest';

/**
 * The drawing surface for the large canvas's tests: 800 by 600 pixels, a 2D context chosen by
 * the test (none, or a recording one), and animation frames run by hand, so that a test knows
 * when the canvas has drawn. Installs its stand-ins; the test restores them.
 */
export function handDrawnSurface(context: () => CanvasRenderingContext2D | null) {
  let due: FrameRequestCallback[] = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((frame) => due.push(frame));
  vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => undefined);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(context as () => null);
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(800);
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(600);
  return {
    /** Draws the frames asked for. */
    draw: (): void =>
      act(() => {
        const frames = due;
        due = [];
        for (const frame of frames) frame(0);
      }),
    /** How many frames are asked for and not drawn yet. */
    pending: (): number => due.length,
  };
}
