import { describe, expect, it, vi } from 'vitest';
import { act, render } from '@testing-library/react';
import type { DataSet } from 'vis-data';
import type { GraphEdge, GraphNode } from '../api/graphTypes';
import { GraphCanvas, type GraphCanvasProps } from './GraphCanvas';
import { QUIET_CANVAS_PROPS } from './graphCanvasTestProps';

// The network needs a real drawing surface; this one records what the canvas asks of it.
const fake = await vi.hoisted(async () => import('./graphNetworkFake'));
vi.mock('vis-network', () => ({ Network: fake.FakeNetwork }));

const node = (id: string, label: string, x: number | null = null, y: number | null = null): GraphNode =>
  ({ id, type: 'person', label, ref_id: 1, title: null, avatar: null, tags: [], size: null, color: null, degree: 1, metadata: null, x, y }) as GraphNode;

const edge = (id: string, source: string, target: string, label: string | null): GraphEdge => ({
  id,
  source,
  target,
  type: 'relationship',
  edge_type: 'relationship',
  source_type: null,
  target_type: null,
  relation_type: null,
  strength: 2,
  label,
  weight: null,
  metadata: null,
});

const base: GraphCanvasProps = { ...QUIET_CANVAS_PROPS, avatarMode: true };

const many = (count: number, shift = 0): GraphNode[] => Array.from({ length: count }, (_, index) => node(`n${index}`, `N${index}`, index * 10 + shift, -index));

function network() {
  const current = fake.FakeNetwork.last;
  if (current === null) throw new Error('no network');
  return current;
}

/** Records which ids every later data set event touched. */
function watch(set: DataSet<{ id: string }, 'id'>): Array<[string, string[]]> {
  const log: Array<[string, string[]]> = [];
  set.on('*', (event, payload) => log.push([String(event), ((payload as { items: string[] }).items ?? []).map(String)]));
  return log;
}

const names = (calls: Array<[string, unknown]>): string[] => calls.map(([name]) => name);

describe('GraphCanvas', () => {
  it('draws a large graph where the native layout put it, on a canvas of its own without a simulation', () => {
    fake.FakeNetwork.last = null;
    const { getByTestId } = render(<GraphCanvas {...base} nodes={many(301)} />);
    const box = getByTestId('graph-canvas') as HTMLElement & { graphPositions: () => Record<string, { x: number; y: number }> };
    expect(fake.FakeNetwork.last).toBeNull();
    expect(box.graphPositions()['n7']).toEqual({ x: 70, y: -7 });
    expect(box.dataset['settled']).toBe('true');
    expect(box.dataset['drawnNodes']?.split(',')).toHaveLength(301);
  });

  it('follows a refresh of a large graph: a renamed node stays, a moved one moves, a gone one goes', () => {
    const nodes = many(2500);
    const edges = Array.from({ length: 4000 }, (_, index) => edge(`e${index}`, `n${index % 2500}`, `n${(index + 1) % 2500}`, null));
    const { rerender, getByTestId } = render(<GraphCanvas {...base} nodes={nodes} edges={edges} />);
    const box = getByTestId('graph-canvas') as HTMLElement & { graphPositions: () => Record<string, { x: number; y: number }> };
    const canvas = box.querySelector('canvas');
    const fresh = nodes
      .filter((item) => item.id !== 'n2400')
      .map((item) => (item.id === 'n3' ? { ...item, label: 'Renamed' } : item.id === 'n4' ? { ...item, x: 999, y: 999 } : item));
    rerender(<GraphCanvas {...base} nodes={fresh} edges={edges} />);
    expect(box.dataset['drawnNodes']?.split(',')).toHaveLength(2499);
    const places = box.graphPositions();
    expect(places['n2400']).toBeUndefined();
    expect(places['n3']).toEqual({ x: 30, y: -3 });
    expect(places['n4']).toEqual({ x: 999, y: 999 });
    // The same canvas: nothing is made anew for a refresh.
    expect(box.querySelector('canvas')).toBe(canvas);
  });

  it('takes no zoom level from the empty canvas before the graph arrives', () => {
    const { rerender } = render(<GraphCanvas {...base} layoutKey={null} />);
    const net = network();
    net.scale = 1;
    act(() => net.emit('afterDrawing'));
    net.scale = 0.1;
    rerender(<GraphCanvas {...base} nodes={many(2)} />);
    expect(net.nodes.get('n0')?.font.size).toBe(12);
  });

  it('lays a small graph out once from the native positions, then keeps its nodes still on a refresh', () => {
    const { rerender } = render(<GraphCanvas {...base} nodes={many(3)} edges={[edge('e', 'n0', 'n1', '同事')]} />);
    const net = network();
    expect(net.physics).toBe(true);
    expect(net.nodes.get('n1')).toMatchObject({ x: 10, y: -1 });
    expect(names(net.calls)).toContain('stabilize');
    act(() => net.emit('stabilized'));
    expect(net.physics).toBe(false);
    net.calls.length = 0;
    const log = watch(net.nodes);
    rerender(<GraphCanvas {...base} nodes={[...many(3, 500), node('n9', 'New', 4, 4)]} edges={[edge('e', 'n0', 'n1', null)]} />);
    expect(log).toEqual([['add', ['n9']]]);
    expect(net.nodes.get('n1')).toMatchObject({ x: 10, y: -1 });
    expect(net.nodes.get('n9')).toMatchObject({ x: 4, y: 4 });
    expect(names(net.calls)).not.toContain('stabilize');
    expect(names(net.calls)).not.toContain('fit');
    expect(net.edges.get('e')?.label).toBeUndefined();
  });

  it('changes only the nodes a style switch concerns and only the edges a hidden kind takes away', () => {
    const nodes = [...many(3), { ...node('pic', 'Pictured', 1, 1), avatar: 'data:image/png;base64,AAAA' }];
    const edges = [edge('e1', 'n0', 'n1', null), { ...edge('t1', 'n1', 'n2', null), type: 'person_tag' }];
    const { rerender } = render(<GraphCanvas {...base} nodes={nodes} edges={edges} />);
    const net = network();
    const nodeLog = watch(net.nodes);
    const edgeLog = watch(net.edges);
    rerender(<GraphCanvas {...base} nodes={nodes} edges={edges.slice(0, 1)} avatarMode={false} />);
    expect(nodeLog).toEqual([['update', ['pic']]]);
    expect(edgeLog).toEqual([['remove', ['t1']]]);
  });

  it('keeps a node asked for in view while a new layout settles', () => {
    const { rerender } = render(<GraphCanvas {...base} nodes={many(3)} />);
    const net = network();
    rerender(<GraphCanvas {...base} nodes={many(3)} focusRequest={{ nodeId: 'n1', stamp: 1 }} />);
    net.calls.length = 0;
    act(() => {
      net.emit('stabilizationIterationsDone');
      net.emit('stabilized');
    });
    expect(names(net.calls)).not.toContain('fit');
  });

  it('fits the view once a new small layout settles', () => {
    render(<GraphCanvas {...base} nodes={many(3)} />);
    const net = network();
    act(() => net.emit('stabilizationIterationsDone'));
    expect(net.calls).toContainEqual(['fit', { animation: { duration: 360, easingFunction: 'easeInOutQuad' } }]);
  });

  it('lays the view out afresh for another graph', () => {
    const { rerender } = render(<GraphCanvas {...base} nodes={many(3)} />);
    const net = network();
    net.calls.length = 0;
    rerender(<GraphCanvas {...base} layoutKey="ego:n1:1" nodes={many(2)} />);
    expect(names(net.calls)).toContain('stabilize');
  });

  it.each<[string, (net: InstanceType<typeof fake.FakeNetwork>) => void]>([
    ['the wheel', (net) => net.emit('zoom')],
    ['a button, a fit or a focus', () => undefined],
  ])('switches the node styles to the detail level after a zoom by %s', (_name, zoomEvent) => {
    render(<GraphCanvas {...base} nodes={many(2)} />);
    const net = network();
    expect(net.nodes.get('n0')?.font.size).toBe(12);
    net.scale = 1.1;
    act(() => {
      zoomEvent(net);
      net.emit('afterDrawing');
    });
    expect(net.nodes.get('n0')?.font.size).toBe(13);
    net.scale = 0.5;
    act(() => net.emit('afterDrawing'));
    expect(net.nodes.get('n0')?.font.size).toBe(12);
  });

  it('follows the dark theme', async () => {
    document.documentElement.classList.add('dark');
    const { getByTestId } = render(<GraphCanvas {...base} nodes={many(2)} />);
    expect(getByTestId('graph-canvas').style.backgroundColor).toBe('rgb(11, 15, 19)');
    expect(network().nodes.get('n0')?.font.color).toBe('rgba(243,246,248,0.82)');
    await act(async () => {
      document.documentElement.classList.remove('dark');
    });
    expect(getByTestId('graph-canvas').style.backgroundColor).toBe('rgb(248, 247, 244)');
    expect(network().nodes.get('n0')?.font.color).toBe('rgba(31,41,55,0.78)');
  });

  it('lets the network and its data sets go when the page is left', () => {
    const { unmount } = render(<GraphCanvas {...base} nodes={many(2)} />);
    const net = network();
    unmount();
    expect(names(net.calls)).toContain('destroy');
    expect(net.nodes.length).toBe(0);
    expect(net.edges.length).toBe(0);
  });

  it('zooms and fits a small graph with an animation', () => {
    const { rerender } = render(<GraphCanvas {...base} nodes={many(2)} />);
    const net = network();
    rerender(<GraphCanvas {...base} nodes={many(2)} fitCounter={1} zoomCommand={{ direction: 'in', stamp: 1 }} />);
    expect(net.calls).toContainEqual(['fit', { animation: { duration: 300, easingFunction: 'easeInOutQuad' } }]);
    expect(net.calls).toContainEqual(['moveTo', { scale: 1.25, animation: { duration: 160, easingFunction: 'easeInOutQuad' } }]);
  });
});
