import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import type { GraphData, GraphEdge, GraphNode } from '../api/graphTypes';
import type { GraphCanvasProps } from '../components/GraphCanvas';
import { GraphPage } from './GraphPage';

// The canvas needs a real drawing surface; here it lists what it was given.
vi.mock('../components/GraphCanvas', () => ({
  GraphCanvas: (props: GraphCanvasProps) => (
    <div data-testid="canvas">
      {props.nodes.map((node) => (
        <button key={node.id} type="button" data-testid={`node-${node.id}`} onClick={() => props.onSelect(node.id)}>
          {node.label}
        </button>
      ))}
      <span data-testid="canvas-edges">{props.edges.map((edge) => edge.id).join(',')}</span>
      <span data-testid="canvas-focus">{props.focusRequest?.nodeId ?? ''}</span>
      <span data-testid="canvas-focus-stamp">{props.focusRequest?.stamp ?? ''}</span>
      <span data-testid="canvas-layout">{props.layoutKey ?? ''}</span>
    </div>
  ),
}));

const node = (id: string, type: string, label: string, refId: number, extra: Partial<GraphNode> = {}): GraphNode => ({
  id,
  type,
  label,
  ref_id: refId,
  title: null,
  avatar: null,
  tags: type === 'person' ? [] : null,
  size: null,
  color: null,
  degree: 1,
  metadata: type === 'person' ? { importance: 3, is_starred: false, tag_ids: [] } : null,
  x: null,
  y: null,
  ...extra,
});

const edge = (id: string, type: string, source: string, target: string): GraphEdge => ({
  id,
  source,
  target,
  type,
  edge_type: type,
  source_type: null,
  target_type: null,
  relation_type: null,
  strength: 3,
  label: null,
  weight: 3,
  metadata: null,
});

const GLOBAL: GraphData = {
  nodes: [node('me', 'self', 'Me', 1), node('p1', 'person', 'Alice', 11, { tags: ['Climbing'] }), node('p2', 'person', 'Bob', 12), node('p2', 'person', 'Bob again', 12)],
  edges: [edge('sp1', 'self_person', 'me', 'p1'), edge('r', 'relationship', 'p1', 'p2'), edge('r', 'relationship', 'p1', 'p2')],
};
const EGO: GraphData = { nodes: [GLOBAL.nodes[1]!, GLOBAL.nodes[2]!], edges: [edge('r', 'relationship', 'p1', 'p2')] };

function setup(egoAnswer: (args: Record<string, unknown>) => unknown = () => EGO) {
  const bridge = installFakeBridge({
    get_graph: () => GLOBAL,
    get_ego_graph: egoAnswer,
    list_tags: () => ({ items: [{ id: 7, name: 'Climbing' }], total: 1, limit: 300, offset: 0 }),
    get_person_profile: () => new Promise(() => undefined),
  });
  return bridge;
}

describe('GraphPage', () => {
  it('draws the global graph once per id and counts the visible subset', async () => {
    useNavigationStore.setState({ graphFocus: null });
    const bridge = setup();
    renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('graph-node-count').textContent).toBe('3'));
    expect(screen.getByTestId('graph-edge-count').textContent).toBe('2');
    expect(screen.getByTestId('node-p2').textContent).toBe('Bob');
    expect(screen.getByTestId('canvas-edges').textContent).toBe('sp1,r');
    expect(screen.getByTestId('graph-mode-title').textContent).toBe('全局图谱');
    expect(bridge.calls.find((call) => call.name === 'list_tags')?.args).toEqual({ query: { limit: 300 } });
  });

  it('opens the ego view of a focus request and its centre', async () => {
    useNavigationStore.setState({ graphFocus: { nodeId: 'person-11', depth: 1 } });
    const bridge = setup();
    renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('graph-mode-title').textContent).toBe('Alice · 直接关系'));
    expect(bridge.calls.find((call) => call.name === 'get_ego_graph')?.args).toEqual({ nodeId: 'person-11', depth: 1, form: 'packed' });
    await waitFor(() => expect(screen.getByTestId('canvas-focus').textContent).toBe('p1'));
    expect(screen.getByText('返回全局')).toBeTruthy();
  });

  it('falls back to the global graph with the focus notice when the native side refuses the node', async () => {
    useNavigationStore.setState({ graphFocus: { nodeId: 'person-123', depth: 1 } });
    setup(() => {
      throw { code: 'internal', message: '图谱节点不存在。', retryable: false };
    });
    renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('graph-notice').textContent).toBe('未找到要聚焦的图谱节点，已返回全局图谱。'));
    expect(useNavigationStore.getState().graphFocus).toBeNull();
    await waitFor(() => expect(screen.getByTestId('graph-node-count').textContent).toBe('3'));
    expect(screen.getByTestId('graph-mode-title').textContent).toBe('全局图谱');
    expect(screen.queryByText('加载中')).toBeNull();
  });

  it('says the node is gone when a chosen ego view fails', async () => {
    useNavigationStore.setState({ graphFocus: null });
    setup(() => {
      throw { code: 'internal', message: 'gone', retryable: false };
    });
    renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('node-p2')).toBeTruthy());
    fireEvent.click(screen.getByTestId('node-p2'));
    await act(async () => {
      fireEvent.click(screen.getByText('直接关系'));
    });
    await waitFor(() => expect(screen.getByTestId('graph-notice').textContent).toBe('图谱节点不存在，已返回全局图谱。'));
  });

  it('finds a person by a tag name and focuses the chosen match', async () => {
    useNavigationStore.setState({ graphFocus: null });
    setup();
    renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('node-p1')).toBeTruthy());
    fireEvent.change(screen.getByTestId('graph-search'), { target: { value: 'climb' } });
    expect(screen.getByRole('option').textContent).toBe('Alice标签匹配');
    fireEvent.click(screen.getByRole('option'));
    expect(screen.getByTestId('canvas-focus').textContent).toBe('p1');
    expect((screen.getByTestId('graph-search') as HTMLInputElement).value).toBe('');
  });

  it('keeps the open card and the layout when the graph is read again after a change', async () => {
    useNavigationStore.setState({ graphFocus: null });
    const bridge = setup();
    const { client } = renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('node-p2')).toBeTruthy());
    fireEvent.click(screen.getByTestId('node-p2'));
    expect(screen.getByTestId('person-card')).toBeTruthy();
    bridge.answers.set('get_graph', () => ({ ...GLOBAL, nodes: GLOBAL.nodes.map((item) => (item.id === 'p2' ? { ...item, label: 'Bobby' } : item)) }));
    await act(async () => {
      await client.invalidateQueries({ predicate: (query) => query.queryKey[1] === 'get_graph' });
    });
    await waitFor(() => expect(screen.getByTestId('node-p2').textContent).toBe('Bobby'));
    expect(bridge.calls.filter((call) => call.name === 'get_graph')).toHaveLength(2);
    expect(screen.getByTestId('person-card')).toBeTruthy();
    expect(screen.getByTestId('canvas-layout').textContent).toBe('global');
    expect(screen.queryByText('加载中')).toBeNull();
  });

  it('keeps the ego view, its open card and its focus when the ego graph is read again', async () => {
    useNavigationStore.setState({ graphFocus: { nodeId: 'person-11', depth: 1 } });
    const bridge = setup();
    const { client } = renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('canvas-focus').textContent).toBe('p1'));
    const stamp = screen.getByTestId('canvas-focus-stamp').textContent;
    expect(screen.getByTestId('person-card')).toBeTruthy();
    const layout = screen.getByTestId('canvas-layout').textContent;
    await act(async () => {
      await client.invalidateQueries({ predicate: (query) => query.queryKey[1] === 'get_ego_graph' });
    });
    await waitFor(() => expect(bridge.calls.filter((call) => call.name === 'get_ego_graph')).toHaveLength(2));
    expect(bridge.calls.filter((call) => call.name === 'get_graph')).toHaveLength(0);
    expect(screen.getByTestId('graph-mode-title').textContent).toBe('Alice · 直接关系');
    expect(screen.getByTestId('person-card')).toBeTruthy();
    expect(screen.getByTestId('canvas-focus-stamp').textContent).toBe(stamp);
    expect(screen.getByTestId('canvas-layout').textContent).toBe(layout);
  });

  it('lets the graph answers go when the page is left', async () => {
    useNavigationStore.setState({ graphFocus: null });
    setup();
    const { client, unmount } = renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('node-p1')).toBeTruthy());
    unmount();
    expect(client.getQueryCache().findAll({ queryKey: ['read', 'get_graph'] })).toHaveLength(0);
  });

  it('shows the empty state for the owner alone', async () => {
    useNavigationStore.setState({ graphFocus: null });
    installFakeBridge({ get_graph: () => ({ nodes: [node('me', 'self', 'Me', 1)], edges: [] }), list_tags: () => ({ items: [] }) });
    renderWithQuery(<GraphPage />);
    await waitFor(() => expect(screen.getByTestId('graph-empty').textContent).toContain('还没有图谱'));
    fireEvent.click(screen.getByText('添加人物'));
    expect(useNavigationStore.getState().activeRoute).toBe('persons');
    expect(window.location.pathname).toBe('/persons');
  });
});
