import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render } from '@testing-library/react';
import type { GraphNode } from '../api/graphTypes';
import type { GraphCanvasProps } from './graphCanvasProps';
import { LargeGraphCanvas } from './LargeGraphCanvas';
import { QUIET_CANVAS_PROPS } from './graphCanvasTestProps';

const node = (id: string, x: number, y: number): GraphNode =>
  ({ id, type: 'person', label: id, ref_id: 1, title: null, avatar: null, tags: [], size: null, color: null, degree: 1, metadata: null, x, y }) as GraphNode;
const nodes = Array.from({ length: 400 }, (_, index) => node(`n${index}`, index * 100, (index % 20) * 100));

const base: GraphCanvasProps = { ...QUIET_CANVAS_PROPS, nodes };

// The test surface has no pointer events: mouse events that carry a pointer id stand in.
class TestPointerEvent extends MouseEvent {
  readonly pointerId: number;
  constructor(type: string, init: MouseEventInit & { pointerId?: number } = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 0;
  }
}
if (typeof window.PointerEvent !== 'function') Object.assign(window, { PointerEvent: TestPointerEvent });

// Frames are run by hand, so that a test knows when the canvas has drawn.
let frames: FrameRequestCallback[] = [];
const flush = (): void =>
  act(() => {
    const due = frames;
    frames = [];
    for (const frame of due) frame(0);
  });

beforeEach(() => {
  frames = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((frame) => frames.push(frame));
  vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => undefined);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(800);
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(600);
});
afterEach(() => vi.restoreAllMocks());

type Box = HTMLElement & { graphPositions: () => Record<string, { x: number; y: number }> };

/** The canvas with node n7 asked for: drawn in the middle of the surface at scale 1.1. */
function focused(props: Partial<GraphCanvasProps> = {}) {
  const view = render(<LargeGraphCanvas {...base} {...props} />);
  flush();
  view.rerender(<LargeGraphCanvas {...base} {...props} focusRequest={{ nodeId: 'n7', stamp: 1 }} />);
  flush();
  const box = view.getByTestId('graph-canvas') as Box;
  return { ...view, box, canvas: box.querySelector('canvas')! };
}

const press = (canvas: HTMLCanvasElement, path: Array<[number, number]>): void => {
  const [first, ...rest] = path;
  fireEvent.pointerDown(canvas, { pointerId: 1, button: 0, clientX: first![0], clientY: first![1] });
  for (const [x, y] of rest) fireEvent.pointerMove(canvas, { pointerId: 1, buttons: 1, clientX: x, clientY: y });
  const [x, y] = path[path.length - 1]!;
  fireEvent.pointerUp(canvas, { pointerId: 1, button: 0, clientX: x, clientY: y });
  flush();
};

describe('LargeGraphCanvas', () => {
  it('selects the node clicked, and not one pressed and dragged', () => {
    const onSelect = vi.fn();
    const { canvas, box } = focused({ onSelect });
    press(canvas, [[400, 300]]);
    expect(onSelect).toHaveBeenCalledWith('n7');
    onSelect.mockClear();
    press(canvas, [[400, 300], [455, 300]]);
    expect(onSelect).not.toHaveBeenCalled();
    // Dragged by 55 pixels at scale 1.1: 50 units.
    expect(box.graphPositions()['n7']).toEqual({ x: 750, y: 700 });
  });

  it('pans the view when the background is dragged, moving no node', () => {
    const onSelect = vi.fn();
    const { canvas, box } = focused({ onSelect });
    const before = box.graphPositions();
    press(canvas, [[400, 350], [400, 400], [300, 450]]);
    expect(box.graphPositions()).toEqual(before);
    press(canvas, [[300, 400]]);
    expect(onSelect).toHaveBeenCalledWith('n7');
  });

  it('keeps a dragged node through a refresh until its native place changes, and puts it back on a new layout', () => {
    const { canvas, box, rerender } = focused();
    press(canvas, [[400, 300], [455, 300]]);
    rerender(<LargeGraphCanvas {...base} nodes={[...nodes]} focusRequest={{ nodeId: 'n7', stamp: 1 }} />);
    expect(box.graphPositions()['n7']).toEqual({ x: 750, y: 700 });
    rerender(<LargeGraphCanvas {...base} nodes={[...nodes]} focusRequest={{ nodeId: 'n7', stamp: 1 }} relayoutCounter={1} />);
    expect(box.graphPositions()['n7']).toEqual({ x: 700, y: 700 });
  });

  it('draws a new scene of thousands of nodes in two frames, edges then nodes, out of sight until both are there', () => {
    // Each surface's drawing context records the names of the calls made of it.
    const calls = new Map<HTMLCanvasElement, string[]>();
    vi.mocked(HTMLCanvasElement.prototype.getContext).mockImplementation(function (this: HTMLCanvasElement) {
      const made = calls.get(this) ?? [];
      calls.set(this, made);
      return new Proxy({}, { get: (_, key: string) => (key === 'canvas' ? this : () => void made.push(key)), set: () => true }) as never;
    });
    const many = Array.from({ length: 2500 }, (_, index) => node(`m${index}`, (index % 50) * 100, Math.floor(index / 50) * 100));
    const edges = many.slice(1).map((item, index) => ({ id: `e${index}`, source: many[index]!.id, target: item.id, type: 'person_tag' }) as GraphCanvasProps['edges'][number]);
    const { getByTestId } = render(<LargeGraphCanvas {...base} nodes={many} edges={edges} />);
    const visible = getByTestId('graph-canvas').querySelector('canvas')!;
    const counts = (surface: HTMLCanvasElement | undefined): number[] => {
      const made = (surface === undefined ? undefined : calls.get(surface)) ?? [];
      return ['clearRect', 'lineTo', 'arc', 'drawImage'].map((name) => made.filter((call) => call === name).length);
    };
    const reset = (): void => calls.forEach((made) => (made.length = 0));
    flush();
    const buffer = [...calls.keys()].find((surface) => surface !== visible);
    expect(counts(buffer)).toEqual([1, 2499, 0, 0]);
    expect(counts(visible)).toEqual([0, 0, 0, 0]);
    expect(frames).toHaveLength(1);
    reset();
    flush();
    expect(counts(buffer)).toEqual([0, 0, 2500, 0]);
    expect(counts(visible)).toEqual([1, 0, 0, 1]);
    expect(frames).toHaveLength(0);
  });

  it('draws nothing while nothing changes', () => {
    focused();
    expect(frames).toHaveLength(0);
  });
});
