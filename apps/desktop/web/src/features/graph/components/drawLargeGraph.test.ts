import { describe, expect, it } from 'vitest';
import type { GraphEdge, GraphNode } from '../api/graphTypes';
import { drawLargeGraph, type DrawState } from './drawLargeGraph';
import { buildScene } from './largeGraphScene';
import { paintsAt, recordingContext as recorder } from './canvasRecorder';
import { paintedOver } from './paintOrder';
import { DASH_BUDGET } from './edgeLines';

const node = (id: string, label = id): GraphNode =>
  ({ id, type: 'person', label, ref_id: 1, title: null, avatar: null, tags: [], size: null, color: null, degree: 1, metadata: null, x: 0, y: 0 }) as GraphNode;
const edge = (id: string, source: string, target: string, type = 'person_tag'): GraphEdge =>
  ({ id, source, target, type, edge_type: type, source_type: null, target_type: null, relation_type: null, strength: 2, label: null, weight: null, metadata: null }) as GraphEdge;

const context = { avatarMode: false, circleColorMode: false, detail: false, avatarSource: () => null, theme: 'light' as const };
const state = (overrides: Partial<DrawState> = {}): DrawState => ({
  view: { scale: 0.05, offsetX: 0, offsetY: 0 },
  width: 100,
  height: 100,
  ratio: 1,
  active: null,
  selectedId: null,
  pointedId: null,
  theme: 'light',
  picture: () => null,
  ...overrides,
});

// 1,000 nodes in a row 50 units apart: at scale 0.05 the first 41 are on a surface 100 wide.
const nodes = Array.from({ length: 1000 }, (_, index) => node(`n${index}`));
const xs = Float64Array.from(nodes, (_, index) => index * 50);
const ys = new Float64Array(nodes.length).fill(1000);
const edges = Array.from({ length: 999 }, (_, index) => edge(`e${index}`, `n${index}`, `n${index + 1}`));
const scene = buildScene(nodes, edges, context);

describe('drawLargeGraph', () => {
  it('draws only the nodes and edges that reach into the view, thin lines of one stroke in one path', () => {
    const { ctx, count, calls } = recorder();
    const drawn = drawLargeGraph(ctx, scene, xs, ys, state());
    expect(drawn).toBe(41);
    expect(count('arc')).toBe(41);
    expect(count('lineTo')).toBe(41);
    expect(count('stroke')).toBe(1);
    expect(calls.filter((call) => call.name === 'fill')).toHaveLength(1);
    expect(count('fillText')).toBe(0);
  });

  it('writes the labels of the nodes in view once they are legible', () => {
    const { ctx, calls } = recorder();
    drawLargeGraph(ctx, scene, xs, ys, state({ view: { scale: 1, offsetX: 0, offsetY: -1000 } }));
    const labels = calls.filter((call) => call.name === 'fillText').map((call) => call.args[0]);
    expect(labels).toEqual(['n0', 'n1', 'n2']);
  });

  it('dims what is not around the active node and draws its own edges over the others', () => {
    const { ctx, calls } = recorder();
    const active = { id: 'n1', lit: new Set(['n0', 'n1', 'n2']) };
    drawLargeGraph(ctx, scene, xs, ys, state({ view: { scale: 0.2, offsetX: 0, offsetY: -200 }, active }));
    const edgeCalls = calls.slice(0, calls.findIndex((call) => call.name === 'arc'));
    expect(edgeCalls.filter((call) => call.name === 'stroke').map((call) => call.alpha)).toEqual([0.16, 1]);
    const fills = calls.filter((call) => call.name === 'fill').map((call) => call.alpha).sort();
    expect(fills).toEqual([0.18, 1]);
  });

  it('strokes thick lines in small batches', () => {
    const { ctx, calls } = recorder();
    const thick = buildScene(nodes, edges.map((item) => ({ ...item, type: 'relationship', strength: 5 })), context);
    drawLargeGraph(ctx, thick, xs, ys, state({ view: { scale: 1, offsetX: 0, offsetY: -1000 }, width: 50 * 999 }));
    const edgeCalls = calls.slice(0, calls.findIndex((call) => call.name === 'arc'));
    expect(edgeCalls.filter((call) => call.name === 'lineTo')).toHaveLength(999);
    expect(edgeCalls.filter((call) => call.name === 'stroke')).toHaveLength(Math.ceil(999 / 32));
  });

  it('keeps a close view of a node with ten thousand long edges to what the screen shows', () => {
    // A person at the middle of the view, tagged 10,000 times, the tags on a ring far beyond it.
    const hubNodes = [node('hub'), ...Array.from({ length: 10_000 }, (_, index) => node(`t${index}`))];
    const hubEdges = hubNodes.slice(1).map((tag) => edge(`e-${tag.id}`, 'hub', tag.id));
    const relationships = hubEdges.map((item) => ({ ...item, type: 'relationship', strength: 5, label: '朋友' }));
    const hubXs = Float64Array.from(hubNodes, (_, index) => (index === 0 ? 0 : Math.cos(index) * 4000));
    const hubYs = Float64Array.from(hubNodes, (_, index) => (index === 0 ? 0 : Math.sin(index) * 4000));
    const view = { view: { scale: 1.1, offsetX: 640, offsetY: 360 }, width: 1280, height: 720 };
    for (const hubScene of [buildScene(hubNodes, hubEdges, context), buildScene(hubNodes, relationships, context)]) {
      const { ctx, calls } = recorder();
      drawLargeGraph(ctx, hubScene, hubXs, hubYs, state(view));
      const lines = calls.slice(0, calls.findIndex((call) => call.name === 'arc'));
      let length = 0;
      let dash = 0;
      let from: unknown[] = [];
      for (const call of lines) {
        if (call.name === 'setLineDash') dash = (call.args[0] as number[])[0] ?? 0;
        if (call.name === 'moveTo') from = call.args;
        if (call.name === 'lineTo') {
          const [x, y] = call.args as number[];
          // Every line ends on the surface (its middle is there, the rest beyond is cut off).
          expect(Math.abs(x! - 640) <= 641 && Math.abs(y! - 360) <= 361).toBe(true);
          length += Math.hypot(x! - (from[0] as number), y! - (from[1] as number));
        }
      }
      expect(lines.filter((call) => call.name === 'lineTo')).toHaveLength(10_000);
      // Each line is at most the surface's half diagonal on screen, not the 4,400 pixels it runs.
      expect(length).toBeLessThan(10_000 * 735);
      // Drawn a pixel wide, with no more dashes than the budget.
      expect(Math.max(...lines.filter((call) => call.name === 'stroke').map((call) => call.width))).toBe(1);
      if (dash > 0) expect(length / (2 * dash)).toBeLessThanOrEqual(DASH_BUDGET + 1);
      // Labels only where the middle of an edge is near the view: none of the far ring's.
      expect(lines.filter((call) => call.name === 'fillText')).toHaveLength(0);
    }
  });

  it('strokes edges too long in all on a smaller surface, stretched over the view', () => {
    // A hundred lines, each across the whole of a wide view: over the budget, stroked at half resolution.
    const across = Array.from({ length: 101 }, (_, index) => node(`a${index}`));
    const acrossEdges = Array.from({ length: 100 }, (_, index) => edge(`x${index}`, `a${index}`, `a${index + 1}`));
    const acrossXs = Float64Array.from(across, (_, index) => (index % 2 === 0 ? -10 : 40_000));
    const acrossYs = Float64Array.from(across, (_, index) => index * 6);
    const main = recorder();
    const layer = recorder();
    const asked: number[][] = [];
    drawLargeGraph(main.ctx, buildScene(across, acrossEdges, context), acrossXs, acrossYs, {
      ...state({ view: { scale: 1, offsetX: 0, offsetY: 0 }, width: 40_000, height: 700 }),
      layer: (width, height) => {
        asked.push([width, height]);
        return layer.ctx;
      },
    });
    expect(asked).toEqual([[20_000, 350]]);
    expect(layer.calls.filter((call) => call.name === 'lineTo')).toHaveLength(100);
    expect(layer.calls.find((call) => call.name === 'setTransform')?.args).toEqual([0.5, 0, 0, 0.5, 0, 0]);
    const edgeCalls = main.calls.slice(0, main.calls.findIndex((call) => call.name === 'arc'));
    expect(edgeCalls.filter((call) => call.name === 'lineTo')).toHaveLength(0);
    expect(edgeCalls.filter((call) => call.name === 'drawImage').map((call) => call.args.slice(1))).toEqual([[0, 0, 40_000, 700]]);
  });

  it('draws one part alone: the edges on a cleared surface, or the nodes over them', () => {
    const edgesOnly = recorder();
    expect(drawLargeGraph(edgesOnly.ctx, scene, xs, ys, state({ part: 'edges' }))).toBe(0);
    expect([edgesOnly.count('clearRect'), edgesOnly.count('lineTo'), edgesOnly.count('arc')]).toEqual([1, 41, 0]);
    const nodesOnly = recorder();
    expect(drawLargeGraph(nodesOnly.ctx, scene, xs, ys, state({ part: 'nodes' }))).toBe(41);
    expect([nodesOnly.count('clearRect'), nodesOnly.count('lineTo'), nodesOnly.count('arc')]).toEqual([0, 0, 41]);
  });

  it('marks the selected node with a wider white border', () => {
    const { ctx, calls } = recorder();
    const dark = buildScene(nodes, edges, { ...context, theme: 'dark' });
    drawLargeGraph(ctx, dark, xs, ys, state({ view: { scale: 1, offsetX: 0, offsetY: -1000 }, selectedId: 'n1', theme: 'dark' }));
    const white = calls.filter((call) => call.name === 'stroke' && call.stroke === '#ffffff');
    expect(white.map((call) => call.width)).toEqual([2.5]);
  });
});

describe('drawLargeGraph marks', () => {
  // Four persons 100 units apart: at scale 0.05 each is a dot at its smallest, 5 pixels apart.
  const people = [node('plain'), { ...node('starred'), metadata: { is_starred: true } }, { ...node('stale'), metadata: { is_stale_90d: true } }, node('chosen')];
  const px = Float64Array.from(people, (_, index) => 100 + index * 100);
  const py = new Float64Array(people.length).fill(100);
  const drawn = buildScene(people, [], context);
  const at = (id: string): { x: number; y: number } => ({ x: px[drawn.index.get(id)!]! * 0.05, y: 5 });

  it.each([
    ['starred', '#f59e0b', 'light'],
    ['stale', '#ef4444', 'light'],
    ['chosen', '#ffffff', 'light'],
    ['starred', '#f59e0b', 'dark'],
    ['chosen', '#ffffff', 'dark'],
  ] as const)('rings the %s dot in %s at scale 0.05 in the %s theme, outside a dot it leaves whole', (id, colour, theme) => {
    const { ctx, paints } = recorder();
    drawLargeGraph(ctx, buildScene(people, [], { ...context, theme }), px, py, state({ selectedId: 'chosen', theme }));
    const { x, y } = at(id);
    const dot = paintsAt(paints, x, y).find((paint) => paint.kind === 'fill')!;
    const r = dot.circles.find((circle) => circle.x === x)!.r;
    expect(r).toBeGreaterThanOrEqual(1.5);
    const ring = paintsAt(paints, x, y).find((paint) => paint.kind === 'stroke' && paint.colour === colour);
    expect(ring).toBeDefined();
    expect(ring!.width).toBeGreaterThanOrEqual(1);
    expect(ring!.circles.find((circle) => circle.x === x)!.r - ring!.width / 2).toBeGreaterThanOrEqual(r);
  });

  it('edges the white ring of the selected small dot in its own colour, and rings no plain dot', () => {
    const { ctx, paints } = recorder();
    drawLargeGraph(ctx, drawn, px, py, state({ selectedId: 'chosen' }));
    const chosen = at('chosen');
    const strokes = paintsAt(paints, chosen.x, chosen.y).filter((paint) => paint.kind === 'stroke');
    expect(strokes.map((paint) => paint.colour)).toEqual(['#3b82f6', '#ffffff']);
    const plain = at('plain');
    expect(paintsAt(paints, plain.x, plain.y).filter((paint) => paint.kind === 'stroke')).toEqual([]);
  });
});

describe('drawLargeGraph order', () => {
  // Six nodes 5 units apart at scale 1, each over its neighbours: pictures, a mark, a tag.
  const picture = 'data:image/png;base64,AAAA';
  const people = [
    { ...node('a'), avatar: picture },
    node('b'),
    { ...node('c'), metadata: { is_starred: true } },
    node('d'),
    { ...node('e'), avatar: picture },
    { ...node('f'), type: 'tag' },
  ];
  const drawn = buildScene(people, [], { ...context, avatarMode: true });
  const px = Float64Array.from(people, (_, index) => index * 5);
  const py = new Float64Array(people.length);
  const view = { scale: 1, offsetX: 50, offsetY: 50 };

  it.each<[string, Partial<DrawState>]>([
    ['as they come', {}],
    ['with some lit round an active node', { active: { id: 'd', lit: new Set(['d', 'b', 'f']) } }],
    ['with a dot selected', { selectedId: 'b' }],
    ['with a picture selected and a dot under the pointer', { selectedId: 'a', pointedId: 'd' }],
    ['with the selected node under the pointer', { selectedId: 'c', pointedId: 'c' }],
  ])('draws the nodes %s in the order the pointer finds them', (_name, overrides) => {
    const { ctx, paints } = recorder();
    const drawState = state({ view, width: 200, ...overrides });
    drawLargeGraph(ctx, drawn, px, py, drawState);
    const fills = paints.filter((paint) => paint.kind === 'fill');
    const place = (index: number): number => {
      const x = px[index]! + 50;
      const fill = fills.findIndex((paint) => paint.circles.some((circle) => circle.x === x && circle.y === 50));
      return fill * 1000 + fills[fill]!.circles.findIndex((circle) => circle.x === x);
    };
    const indexes = people.map((_, index) => index);
    const paintState = { scale: 1, active: drawState.active, selectedId: drawState.selectedId, pointedId: drawState.pointedId };
    const found = [...indexes].sort((a, b) => (paintedOver(drawn, a, b, paintState) ? 1 : -1));
    expect([...indexes].sort((a, b) => place(a) - place(b))).toEqual(found);
  });
});
