import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { avatarImageSource } from '../../people';
import { getEgoGraph, getGraph, listGraphTags } from '../api/graphApi';
import type { GraphData, GraphNode, TagOption } from '../api/graphTypes';
import { GraphCanvas, type FocusRequest, type ZoomCommand } from '../components/GraphCanvas';
import { GraphNodeCard } from '../components/GraphNodeCard';
import { GraphFilterPanel, GraphToolbar, type GraphMode } from '../components/GraphToolbar';
import {
  dedupeGraph,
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

export function GraphPage(): JSX.Element {
  const { t } = useTranslation();
  const graphFocus = useNavigationStore((state) => state.graphFocus);
  const clearGraphFocus = useNavigationStore((state) => state.clearGraphFocus);
  const setActiveRoute = useNavigationStore((state) => state.setActiveRoute);

  const [graph, setGraph] = useState<GraphData>(EMPTY);
  const [loadStamp, setLoadStamp] = useState(0);
  const [tags, setTags] = useState<TagOption[]>([]);
  const [mode, setMode] = useState<GraphMode>({ type: 'global' });
  const [loading, setLoading] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [autoOpenId, setAutoOpenId] = useState<string | null>(null);
  const [body, setBody] = useState<BodyState>(initialBody);
  const [avatarMode, setAvatarMode] = useState(true);
  const [circleColorMode, setCircleColorMode] = useState(false);
  const [filterOpen, setFilterOpen] = useState(false);
  const { toast, clearToast, showToast } = useToast();
  const lastAutoOpened = useRef<string | null>(null);
  const requestSerial = useRef(0);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const putLists = useCallback((data: GraphData) => {
    setGraph(dedupeGraph(data));
    setLoadStamp((stamp) => stamp + 1);
  }, []);

  /** Runs a load unless a later one has started since. */
  const latest = useCallback(() => {
    requestSerial.current += 1;
    const serial = requestSerial.current;
    return () => mounted.current && serial === requestSerial.current;
  }, []);

  const fetchGlobal = useCallback(async (current: () => boolean): Promise<void> => {
    try {
      const data = await getGraph();
      if (current()) putLists(data);
    } catch {
      // The lists stay as they were.
    }
  }, [putLists]);

  const loadGlobal = useCallback(async () => {
    const current = latest();
    setLoading(true);
    await fetchGlobal(current);
    if (!current()) return;
    setMode({ type: 'global' });
    setAutoOpenId(null);
    window.history.replaceState(window.history.state, '', '/graph');
    setLoading(false);
    // Last: clearing the request starts one more global load of its own.
    clearGraphFocus();
  }, [clearGraphFocus, fetchGlobal, latest]);

  const loadEgo = useCallback(
    async (nodeId: string, label: string, depth: 1 | 2, fromFocus: boolean) => {
      const current = latest();
      setLoading(true);
      try {
        const data = await getEgoGraph(nodeId, depth);
        if (!current()) return;
        const unique = dedupeGraph(data);
        putLists(unique);
        const centre = findCentre(unique.nodes, nodeId);
        setMode({ type: 'ego', nodeId: centre?.id ?? nodeId, label: centre?.label ?? label, depth });
        setAutoOpenId(centre?.id ?? nodeId);
        lastAutoOpened.current = null;
        setNotice(null);
      } catch {
        if (!current()) return;
        setNotice(fromFocus ? FOCUS_NOT_FOUND : NODE_GONE);
        setAutoOpenId(null);
        await fetchGlobal(current);
        if (!current()) return;
        setMode({ type: 'global' });
        setLoading(false);
        clearGraphFocus();
        return;
      }
      if (current()) setLoading(false);
    },
    [clearGraphFocus, fetchGlobal, latest, putLists],
  );

  // The global graph on entry and whenever the focus request is cleared; the ego view for a request.
  useEffect(() => {
    if (graphFocus === null) {
      const current = latest();
      void fetchGlobal(current);
    } else {
      void loadEgo(graphFocus.nodeId, graphFocus.nodeId, graphFocus.depth, true);
    }
  }, [graphFocus, fetchGlobal, latest, loadEgo]);

  useEffect(() => {
    listGraphTags().then(
      (items) => {
        if (mounted.current) setTags(items);
      },
      () => undefined,
    );
  }, []);

  const refresh = useCallback(() => {
    if (mode.type === 'ego') void loadEgo(mode.nodeId, mode.label, mode.depth, false);
    else void loadGlobal();
  }, [loadEgo, loadGlobal, mode]);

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
  const egoOf = useCallback((node: GraphNode, depth: 1 | 2) => void loadEgo(node.id, node.label, depth, false), [loadEgo]);

  const reset = (): void =>
    setBody((state) => ({
      ...initialBody(),
      fitCounter: state.fitCounter + 1,
      relayoutCounter: state.relayoutCounter + 1,
    }));

  const goToPersons = (): void => {
    window.history.pushState(null, '', '/persons');
    setActiveRoute('persons');
  };

  return (
    <div className="relative h-full min-h-[480px] overflow-hidden" data-testid="graph-page">
      <h1 className="sr-only">{t('脉络')}</h1>
      <GraphCanvas
        nodes={visible.nodes}
        edges={visible.edges}
        loadStamp={loadStamp}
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
        onGlobal={() => void loadGlobal()}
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
        <GraphNodeCard node={selected} onClose={closeCard} onEgo={egoOf} onRefresh={refresh} onToast={showToast} />
      ) : null}
      <Toast toast={toast} onClose={clearToast} />
    </div>
  );
}
