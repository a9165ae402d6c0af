import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import type { GraphData, GraphEdge, GraphNode } from '../api/graphTypes';
import { recordingContext } from '../components/canvasRecorder';
import { handDrawnSurface } from '../components/canvasTestSurface';
import { GraphPage } from './GraphPage';

// The simulated canvas's network needs a real drawing surface; the stand-in records its items.
const fake = await vi.hoisted(async () => import('../components/graphNetworkFake'));
vi.mock('vis-network', () => ({ Network: fake.FakeNetwork }));

const person = (id: string, label: string, index: number, starred: boolean): GraphNode => ({
  id,
  type: 'person',
  label,
  ref_id: index + 10,
  title: null,
  avatar: null,
  tags: [],
  size: null,
  color: null,
  degree: 1,
  metadata: { importance: 3, is_starred: starred, tag_ids: [] },
  x: (index % 20) * 100,
  y: Math.floor(index / 20) * 100,
});

const ownerEdge = (target: string): GraphEdge => ({
  id: `self-person-${target}`,
  source: 'me',
  target,
  type: 'self_person',
  edge_type: 'self_person',
  source_type: 'self',
  target_type: 'person',
  relation_type: null,
  strength: 3,
  label: null,
  weight: 3,
  metadata: null,
});

/** The owner, Target (not starred) and `starred` starred persons, each tied to the owner. */
function graphOf(starred: number, withTarget = true): GraphData {
  const owner: GraphNode = { ...person('me', 'Me', 0, false), type: 'self', tags: null, metadata: null, ref_id: 1 };
  const others = Array.from({ length: starred }, (_, index) => person(`s${index}`, `Starred ${index}`, index + 2, true));
  const people = withTarget ? [person('target', 'Target', 1, false), ...others] : others;
  return { nodes: [owner, ...people], edges: people.map((item) => ownerEdge(item.id)) };
}

// The large canvas draws in frames run by hand, each on a recording context of its own.
let lastFrame: ReturnType<typeof recordingContext> | null = null;
let surface: ReturnType<typeof handDrawnSurface>;

beforeEach(() => {
  lastFrame = null;
  surface = handDrawnSurface(() => {
    lastFrame = recordingContext();
    return lastFrame.ctx;
  });
  useNavigationStore.setState({ graphFocus: null });
});
afterEach(() => vi.restoreAllMocks());

/**
 * Waits until the page counts `nodes` nodes and the canvas holds them. The page makes a graph of
 * an answer only after a frame is drawn, and here frames are drawn by hand. The count is written
 * when the page renders; the canvas takes the new items and their styles in an effect that React
 * may run later, so a check of the styles waits for what the canvas holds.
 */
async function shows(nodes: string | number): Promise<void> {
  await waitFor(() => {
    surface.draw();
    expect(screen.getByTestId('graph-node-count').textContent).toBe(String(nodes));
    const held = screen.getByTestId('graph-canvas').dataset['drawnNodes'] ?? '';
    expect(held === '' ? 0 : held.split(',').length).toBe(Number(nodes));
  });
}

/** Whether the canvas shows any node dimmed now: the network's items, or the last frame drawn. */
function dimmedOn(large: boolean): boolean {
  if (!large) return (fake.FakeNetwork.last?.nodes.get() ?? []).some((item) => item.opacity < 1);
  surface.draw();
  const fills = (lastFrame?.paints ?? []).filter((paint) => paint.kind === 'fill');
  expect(fills.length).toBeGreaterThan(0);
  return fills.some((paint) => paint.alpha < 1);
}

describe('GraphPage selection on either canvas', () => {
  it.each([
    ['the simulated canvas of a small graph', 2, false],
    ['the large canvas', 400, true],
  ])('on %s: a filter that hides the selected node dims nothing, and deleting it lets the selection go', async (_name, starred, large) => {
    const bridge = installFakeBridge({
      get_graph: () => graphOf(starred),
      list_tags: () => ({ items: [], total: 0, limit: 300, offset: 0 }),
      get_person_profile: () => new Promise(() => undefined),
    });
    const { client } = renderWithQuery(<GraphPage />);
    const count = String(starred + 2);
    await shows(count);
    expect(screen.getByTestId('graph-canvas').querySelector('canvas') !== null).toBe(large);
    const refresh = async (graph: GraphData, nodes: number): Promise<void> => {
      bridge.answers.set('get_graph', () => graph);
      // Not awaited: the new graph is made only once a frame is drawn, which shows() does.
      await act(async () => {
        void client.invalidateQueries({ predicate: (query) => query.queryKey[1] === 'get_graph' });
      });
      await shows(String(nodes));
    };

    // Target chosen from the search: selected, its card open, the rest of the graph dimmed.
    fireEvent.change(screen.getByTestId('graph-search'), { target: { value: 'Target' } });
    fireEvent.click(screen.getByRole('option'));
    expect(screen.getByTestId('person-card')).toBeTruthy();
    expect(dimmedOn(large)).toBe(true);

    // Only starred persons: Target is hidden, its card goes and nothing is dimmed.
    fireEvent.click(screen.getByRole('button', { name: '筛选' }));
    fireEvent.click(screen.getByText('仅看标星密友'));
    await shows(String(starred + 1));
    expect(screen.queryByTestId('person-card')).toBeNull();
    expect(dimmedOn(large)).toBe(false);

    // Shown again, it is still the selected node.
    fireEvent.click(screen.getByText('仅看标星密友'));
    await shows(count);
    expect(screen.getByTestId('person-card')).toBeTruthy();
    expect(dimmedOn(large)).toBe(true);

    // Deleted: gone from the lists, nothing dimmed; back again (a sync restores its file), it is
    // no longer selected.
    await refresh(graphOf(starred, false), starred + 1);
    expect(screen.queryByTestId('person-card')).toBeNull();
    expect(dimmedOn(large)).toBe(false);
    await refresh(graphOf(starred), starred + 2);
    expect(screen.queryByTestId('person-card')).toBeNull();
    expect(dimmedOn(large)).toBe(false);
    if (!large) {
      const selections = fake.FakeNetwork.last!.calls.filter(([name]) => name === 'selectNodes' || name === 'unselectAll');
      expect(selections.at(-1)).toEqual(['unselectAll', null]);
    }
  });
});
