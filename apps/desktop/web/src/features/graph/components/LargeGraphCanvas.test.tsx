import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render } from '@testing-library/react';
import type { GraphNode } from '../api/graphTypes';
import type { GraphCanvasProps } from './graphCanvasProps';
import { LargeGraphCanvas } from './LargeGraphCanvas';
import { QUIET_CANVAS_PROPS } from './graphCanvasTestProps';
import { recordingContext, type RecordedPaint } from './canvasRecorder';
import { handDrawnSurface } from './canvasTestSurface';
import { nodeDrawnSize } from './graphModel';
import { toScreen, type GraphView } from './graphView';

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

// Without a drawing context unless a test gives one; frames are run by hand.
let surface: ReturnType<typeof handDrawnSurface>;
const flush = (): void => surface.draw();

beforeEach(() => {
  surface = handDrawnSurface(() => null);
});
afterEach(() => vi.restoreAllMocks());

type Box = HTMLElement & { graphPositions: () => Record<string, { x: number; y: number }>; graphView: () => GraphView | null };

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
    expect(surface.pending()).toBe(1);
    reset();
    flush();
    expect(counts(buffer)).toEqual([0, 0, 2500, 0]);
    expect(counts(visible)).toEqual([1, 0, 0, 1]);
    expect(surface.pending()).toBe(0);
  });

  it('draws nothing while nothing changes', () => {
    focused();
    expect(surface.pending()).toBe(0);
  });
});

describe('LargeGraphCanvas at a fitted view of a dense graph', () => {
  const person = (id: string, x: number, y: number, importance: number, extra: Partial<GraphNode> = {}): GraphNode =>
    ({ ...node(id, x, y), metadata: { importance, is_starred: false, tag_ids: [] }, ...extra }) as GraphNode;
  // Two far corners fit the view at a scale of about 0.1; between them a block of 10 by 10
  // persons 60 units apart (dots of 2.4 to 2.9 pixels, 6 pixels apart), and pairs 30 apart whose
  // dots overlap: the first of a pair has a picture.
  const block = Array.from({ length: 100 }, (_, index) => person(`b${index}`, 3000 + (index % 10) * 60, 2500 + Math.floor(index / 10) * 60, 1 + (index % 5)));
  const picture = 'data:image/png;base64,AAAA';
  const dense = [
    person('corner1', 0, 0, 3),
    ...block,
    person('pairA', 4000, 2500, 3, { avatar: picture }),
    person('pairB', 4030, 2500, 3),
    person('alone', 2000, 4000, 3),
    person('corner2', 7520, 5520, 3),
  ];
  const denseProps: GraphCanvasProps = { ...QUIET_CANVAS_PROPS, nodes: dense, avatarMode: true };
  let recorder = recordingContext();

  beforeEach(() => {
    recorder = recordingContext();
    surface = handDrawnSurface(() => recorder.ctx);
  });

  function fitted(props: Partial<GraphCanvasProps> = {}) {
    const view = render(<LargeGraphCanvas {...denseProps} {...props} />);
    flush();
    const box = view.getByTestId('graph-canvas') as Box;
    const canvas = box.querySelector('canvas')!;
    const screen = (id: string): { x: number; y: number } => toScreen(box.graphView()!, box.graphPositions()[id]!);
    const radius = (id: string): number => nodeDrawnSize(dense.find((item) => item.id === id)!) * box.graphView()!.scale;
    return { ...view, box, canvas, screen, radius };
  }
  const click = (canvas: HTMLCanvasElement, at: { x: number; y: number }): void => press(canvas, [[at.x, at.y]]);
  /** The nodes drawn lit after the pointer moves to a point: with no edges, only the one it lights. */
  const hover = (canvas: HTMLCanvasElement, at: { x: number; y: number }): RecordedPaint[] => {
    recorder = recordingContext();
    fireEvent.pointerMove(canvas, { pointerId: 1, clientX: at.x, clientY: at.y });
    flush();
    return recorder.paints.filter((paint) => paint.kind === 'fill' && paint.alpha === 1);
  };
  const litIds = (lit: RecordedPaint[], screen: (id: string) => { x: number; y: number }): string[] =>
    dense
      .filter((item) => {
        const at = screen(item.id);
        return lit.some((paint) => paint.circles.some((circle) => Math.abs(circle.x - at.x) < 1e-6 && Math.abs(circle.y - at.y) < 1e-6));
      })
      .map((item) => item.id);

  it('is fitted at a scale near 0.1, with the dots of the block a few pixels apart', () => {
    const { box, screen } = fitted();
    expect(box.graphView()!.scale).toBeCloseTo(0.1, 1);
    expect(screen('b1').x - screen('b0').x).toBeLessThan(7);
  });

  it('selects the dot whose centre is clicked, never a neighbour, and lights that dot on a hover', () => {
    const onSelect = vi.fn();
    const { canvas, screen } = fitted({ onSelect });
    const selected: string[] = [];
    const hovered: string[] = [];
    for (const item of block) {
      click(canvas, screen(item.id));
      selected.push(onSelect.mock.calls.at(-1)?.[0] as string);
      hovered.push(...litIds(hover(canvas, screen(item.id)), screen));
    }
    expect(selected).toEqual(block.map((item) => item.id));
    expect(hovered).toEqual(block.map((item) => item.id));
  });

  // From the centre of b0 (importance 1, the smallest dot) towards b1 (importance 2) or beyond
  // `alone`, in pixels: the node whose edge is nearer, within 3 pixels of slack.
  it.each<[string, string, string, number, string | null]>([
    ['between two dots, nearer the edge of the first', 'b0', 'b1', 0.4, 'b0'],
    ['between two dots, nearer the edge of the second', 'b0', 'b1', 0.55, 'b1'],
    ['between two dots, nearer the edge of the larger', 'b3', 'b4', 0.5, 'b4'],
    ['between two rows', 'b0', 'b10', 0.45, 'b0'],
    ['beside a dot alone, within the slack', 'alone', 'corner2', 4.5, 'alone'],
    ['beside a dot alone, beyond the slack', 'alone', 'corner2', 6, null],
  ])('finds the node %s on a click and on a hover', (_name, from, towards, share, wanted) => {
    const onSelect = vi.fn();
    const { canvas, screen, radius } = fitted({ onSelect });
    const a = screen(from);
    const b = screen(towards);
    const length = Math.hypot(b.x - a.x, b.y - a.y);
    // A share up to 1 is a share of the way; more is a distance in pixels from the centre.
    const step = share <= 1 ? share : share / length;
    const at = { x: a.x + (b.x - a.x) * step, y: a.y + (b.y - a.y) * step };
    // The case is what it says: the wanted node's edge is the nearer, or none within 3 pixels.
    const gap = (id: string): number => Math.max(0, Math.hypot(screen(id).x - at.x, screen(id).y - at.y) - radius(id));
    if (wanted === null) expect(Math.min(gap(from), gap(towards))).toBeGreaterThan(3);
    else expect(gap(wanted)).toBeLessThan(gap(wanted === from ? towards : from));
    click(canvas, at);
    expect(onSelect.mock.calls.map(([id]) => id)).toEqual(wanted === null ? [] : [wanted]);
    // From a hover on a far node, so that a hover on nothing shows as every node lit again.
    hover(canvas, screen('corner1'));
    expect(litIds(hover(canvas, at), screen)).toEqual(wanted === null ? dense.map((item) => item.id) : [wanted]);
  });

  it.each<[string, Partial<GraphCanvasProps>, string]>([
    ['the later of two dots alike', { avatarMode: false }, 'pairB'],
    ['the selected node over a dot drawn later', { avatarMode: false, selectedId: 'pairA' }, 'pairA'],
  ])('finds, where two dots overlap, %s', (_name, props, wanted) => {
    const onSelect = vi.fn();
    const { canvas, screen } = fitted({ ...props, onSelect });
    const a = screen('pairA');
    const b = screen('pairB');
    const middle = { x: (a.x + b.x) / 2, y: a.y };
    click(canvas, middle);
    expect(onSelect).toHaveBeenCalledWith(wanted);
    expect(litIds(hover(canvas, middle), screen)).toContain(wanted);
  });

  it('finds, zoomed in until pictures show, a picture over a dot drawn later where they overlap', () => {
    const onSelect = vi.fn();
    const { canvas, box, screen, radius } = fitted({ onSelect });
    const a = screen('pairA');
    act(() => {
      canvas.dispatchEvent(new WheelEvent('wheel', { deltaY: -700, clientX: a.x, clientY: a.y, cancelable: true }));
    });
    flush();
    expect(radius('pairA')).toBeGreaterThanOrEqual(6);
    const b = screen('pairB');
    const overlap = { x: screen('pairA').x + radius('pairA') - 1, y: b.y };
    expect(Math.hypot(overlap.x - b.x, overlap.y - b.y)).toBeLessThan(radius('pairB'));
    click(canvas, overlap);
    click(canvas, b);
    expect(onSelect.mock.calls.map(([id]) => id)).toEqual(['pairA', 'pairB']);
    expect(box.graphView()!.scale).toBeGreaterThan(0.25);
  });

  it('counts the frames it draws: one for a change, none while nothing changes', () => {
    const { box, canvas, screen } = fitted();
    expect(box.dataset['draws']).toBe('1');
    hover(canvas, screen('b5'));
    expect(box.dataset['draws']).toBe('2');
    hover(canvas, screen('b5'));
    flush();
    expect(box.dataset['draws']).toBe('2');
    expect(surface.pending()).toBe(0);
  });
});
