import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { openAddress, tidyAddress } from '../../../shell/navigation/openAddress';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { avatarImageSource } from '../../../entities/person';
import { useEgoGraph, useGraph, useGraphTags } from '../api/graphReads';
import type { GraphData, GraphNode } from '../api/graphTypes';
import { GraphCanvas, type FocusRequest, type ZoomCommand } from '../components/GraphCanvas';
import { GraphNodeCard } from '../components/GraphNodeCard';
import { GraphFilterPanel } from '../components/GraphFilterPanel';
import { GraphToolbar, type GraphMode } from '../components/GraphToolbar';
import {
  defaultGraphFilter,
  findCentre,
  isGraphEmpty,
  relationTypesOf,
  searchGraph,
  visibleSubset,
  type GraphFilter,
} from '../components/graphModel';

export const FOCUS_NOT_FOUND = '未找到要聚焦的图谱节点，已返回全局图谱。';
export const NODE_GONE = '图谱节点不存在，已返回全局图谱。';

const EMPTY: GraphData = { nodes: [], edges: [] };

interface BodyState {
  search: string;
  filter: GraphFilter;
  selectedId: string | null;
  focusRequest: FocusRequest;
  fitCounter: number;
  relayoutCounter: number;
  zoom: ZoomCommand;
}

const initialBody = (): BodyState => ({
  search: '',
  filter: defaultGraphFilter(),
  selectedId: null,
  focusRequest: null,
  fitCounter: 0,
  relayoutCounter: 0,
  zoom: null,
});

/** The ego view asked for: the node id text as given, and where the request came from. */
interface EgoState {
  nodeId: string;
  label: string;
  depth: 1 | 2;
  fromFocus: boolean;
  /** Tells two requests for the same view apart, so that each opens its centre. */
  stamp: number;
}

/** The lists on screen, which graph they are, and the mode they show. */
interface Shown {
  key: string;
  graph: GraphData;
  mode: GraphMode;
}

const egoOfFocus = (focus: { nodeId: string; depth: 1 | 2 }): EgoState => ({
  nodeId: focus.nodeId,
  label: focus.nodeId,
  depth: focus.depth,
  fromFocus: true,
  stamp: Date.now(),
});

export function GraphPage(): JSX.Element {
  const { t } = useTranslation();
  const client = useQueryClient();
  const graphFocus = useNavigationStore((state) => state.graphFocus);
  const clearGraphFocus = useNavigationStore((state) => state.clearGraphFocus);

  const [ego, setEgo] = useState<EgoState | null>(() => (graphFocus === null ? null : egoOfFocus(graphFocus)));
  const [notice, setNotice] = useState<string | null>(null);
  const [autoOpenId, setAutoOpenId] = useState<string | null>(null);
  const [body, setBody] = useState<BodyState>(initialBody);
  const [avatarMode, setAvatarMode] = useState(true);
  const [circleColorMode, setCircleColorMode] = useState(false);
  const [filterOpen, setFilterOpen] = useState(false);
  const { toast, clearToast, showToast } = useToast();
  const lastAutoOpened = useRef<string | null>(null);
  const openedFor = useRef<number | null>(null);
  const seenFocus = useRef(graphFocus);

  const globalRead = useGraph(ego === null);
  const egoRead = useEgoGraph(ego === null ? null : { nodeId: ego.nodeId, depth: ego.depth });
  const tags = useGraphTags().data ?? [];

  // The graph's answers are the largest the page holds; they go when the page is left.
  useEffect(
    () => () => {
      client.removeQueries({ queryKey: ['read', 'get_graph'] });
      client.removeQueries({ queryKey: ['read', 'get_ego_graph'] });
    },
    [client],
  );

  // A focus request opens its ego view; the request cleared (back to /graph) shows the global graph.
  useEffect(() => {
    if (graphFocus === seenFocus.current) return;
    seenFocus.current = graphFocus;
    if (graphFocus !== null) setEgo(egoOfFocus(graphFocus));
    else setEgo((current) => (current?.fromFocus === true ? null : current));
  }, [graphFocus]);

  const read = ego === null ? globalRead : egoRead;
  // The reads give each node and edge once (api/graphApi.ts).
  const readGraph = read.data;
  const fresh = useMemo<Shown | null>(() => {
    if (readGraph === undefined) return null;
    if (ego === null) return { key: 'global', graph: readGraph, mode: { type: 'global' } };
    const centre = findCentre(readGraph.nodes, ego.nodeId);
    return {
      key: `ego:${ego.nodeId}:${ego.depth}`,
      graph: readGraph,
      mode: { type: 'ego', nodeId: centre?.id ?? ego.nodeId, label: centre?.label ?? ego.label, depth: ego.depth },
    };
  }, [readGraph, ego]);
  const lastShown = useRef<Shown | null>(null);
  const latest = fresh ?? lastShown.current;
  useEffect(() => {
    lastShown.current = latest;
  });
  // A new graph is filtered and drawn in a render after the one that took the answer, which
  // React splits between frames: thousands of nodes are not one long frame.
  const shown = useDeferredValue(latest);
  const graph = shown?.graph ?? EMPTY;
  const mode: GraphMode = shown?.mode ?? { type: 'global' };
  const egoFailed = ego !== null && egoRead.isError && !egoRead.isFetching;
  const loading = readGraph === undefined && !egoFailed && (ego !== null || !globalRead.isError);

  // A new ego view opens its centre once, whatever refreshes follow.
  useEffect(() => {
    if (ego === null || readGraph === undefined || openedFor.current === ego.stamp || mode.type !== 'ego') return;
    openedFor.current = ego.stamp;
    lastAutoOpened.current = null;
    setAutoOpenId(mode.nodeId);
    setNotice(null);
  }, [ego, readGraph, mode]);

  // A failed ego view falls back to the global graph.
  useEffect(() => {
    if (ego === null || !egoFailed) return;
    setNotice(ego.fromFocus ? FOCUS_NOT_FOUND : NODE_GONE);
    setAutoOpenId(null);
    setEgo(null);
    seenFocus.current = null;
    clearGraphFocus();
  }, [clearGraphFocus, ego, egoFailed]);

  const loadGlobal = useCallback(() => {
    setEgo(null);
    setAutoOpenId(null);
    tidyAddress('/graph');
    seenFocus.current = null;
    clearGraphFocus();
  }, [clearGraphFocus]);

  const loadEgo = useCallback((nodeId: string, label: string, depth: 1 | 2) => {
    setEgo({ nodeId, label, depth, fromFocus: false, stamp: Date.now() });
  }, []);

  // A selected node that a filter hides stays selected, to come back with its card; one gone
  // from the lists (deleted from its card, or elsewhere) is let go.
  useEffect(() => {
    if (graph === EMPTY) return;
    const ids = new Set(graph.nodes.map((node) => node.id));
    setBody((state) => (state.selectedId === null || ids.has(state.selectedId) ? state : { ...state, selectedId: null }));
  }, [graph]);

  const pinnedId = mode.type === 'ego' ? mode.nodeId : null;
  const visible = useMemo(() => visibleSubset(graph.nodes, graph.edges, body.filter, pinnedId), [graph, body.filter, pinnedId]);
  const relationTypes = useMemo(() => relationTypesOf(graph.edges), [graph.edges]);
  const matches = useMemo(() => searchGraph(visible.nodes, body.search), [visible.nodes, body.search]);
  const selected = useMemo(() => visible.nodes.find((node) => node.id === body.selectedId) ?? null, [visible.nodes, body.selectedId]);

  useEffect(() => {
    if (autoOpenId === null || autoOpenId === lastAutoOpened.current) return;
    if (!visible.nodes.some((node) => node.id === autoOpenId)) return;
    lastAutoOpened.current = autoOpenId;
    setBody((state) => ({ ...state, selectedId: autoOpenId, focusRequest: { nodeId: autoOpenId, stamp: Date.now() } }));
  }, [autoOpenId, visible.nodes]);

  const requestFocus = (node: GraphNode): void =>
    setBody((state) => ({ ...state, search: '', selectedId: node.id, focusRequest: { nodeId: node.id, stamp: Date.now() } }));
  const select = useCallback((nodeId: string) => setBody((state) => ({ ...state, selectedId: nodeId })), []);
  const closeCard = useCallback(() => setBody((state) => ({ ...state, selectedId: null })), []);
  const egoOf = useCallback((node: GraphNode, depth: 1 | 2) => loadEgo(node.id, node.label, depth), [loadEgo]);

  const reset = (): void =>
    setBody((state) => ({
      ...initialBody(),
      fitCounter: state.fitCounter + 1,
      relayoutCounter: state.relayoutCounter + 1,
    }));

  const goToPersons = (): void => openAddress('/persons');

  return (
    <div className="relative h-full min-h-[480px] overflow-hidden" data-testid="graph-page">
      <h1 className="sr-only">{t('脉络')}</h1>
      <GraphCanvas
        nodes={visible.nodes}
        edges={visible.edges}
        layoutKey={shown?.key ?? null}
        avatarMode={avatarMode}
        circleColorMode={circleColorMode}
        selectedId={body.selectedId}
        focusRequest={body.focusRequest}
        fitCounter={body.fitCounter}
        relayoutCounter={body.relayoutCounter}
        zoomCommand={body.zoom}
        avatarSource={avatarImageSource}
        onSelect={select}
      />
      <GraphToolbar
        mode={mode}
        nodeCount={visible.nodes.length}
        edgeCount={visible.edges.length}
        loading={loading}
        selected={selected}
        search={body.search}
        matches={matches}
        onSearch={(text) => setBody((state) => ({ ...state, search: text }))}
        onChoose={requestFocus}
        onEgo={egoOf}
        onGlobal={loadGlobal}
        onFit={() => setBody((state) => ({ ...state, fitCounter: state.fitCounter + 1 }))}
        onZoom={(direction) => setBody((state) => ({ ...state, zoom: { direction, stamp: Date.now() } }))}
        onReset={reset}
        filterOpen={filterOpen}
        onToggleFilter={() => setFilterOpen((open) => !open)}
      />
      {filterOpen ? (
        <GraphFilterPanel
          filter={body.filter}
          onChange={(filter) => setBody((state) => ({ ...state, filter }))}
          tags={tags}
          relationTypes={relationTypes}
          avatarMode={avatarMode}
          onAvatarMode={setAvatarMode}
          circleColorMode={circleColorMode}
          onCircleColorMode={setCircleColorMode}
          onRelayout={() => setBody((state) => ({ ...state, relayoutCounter: state.relayoutCounter + 1 }))}
        />
      ) : null}
      {isGraphEmpty(visible.nodes) && !loading ? (
        <div className="absolute inset-0 z-[5] flex items-center justify-center" data-testid="graph-empty">
          <div className="rounded-2xl border border-paper-200 bg-white/90 px-8 py-6 text-center shadow-soft">
            <p className="text-base font-semibold text-ink-900">{t('还没有图谱')}</p>
            <p className="mt-1 text-sm text-ink-500">{t('图谱会随着人物和关系自动生长。')}</p>
            <button type="button" className="mt-4 rounded-full bg-ink-950 px-4 py-2 text-sm text-white" onClick={goToPersons}>
              {t('添加人物')}
            </button>
          </div>
        </div>
      ) : null}
      {notice !== null ? (
        <div className="absolute bottom-4 left-4 z-10 max-w-md rounded-xl border border-amber-200 bg-amber-50 px-4 py-2 text-sm text-amber-800 shadow-soft" role="status" data-testid="graph-notice">
          {t(notice)}
        </div>
      ) : null}
      {selected !== null ? (
        <GraphNodeCard node={selected} onClose={closeCard} onEgo={egoOf} onToast={showToast} />
      ) : null}
      <Toast toast={toast} onClose={clearToast} />
    </div>
  );
}
