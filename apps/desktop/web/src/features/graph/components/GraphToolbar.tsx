import { Maximize2, RotateCcw, Search, SlidersHorizontal, ZoomIn, ZoomOut } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { RecordText } from '../../../shell/ui/RecordText';
import type { GraphNode } from '../api/graphTypes';
import type { SearchMatch } from './graphModel';

export type GraphMode = { type: 'global' } | { type: 'ego'; nodeId: string; label: string; depth: 1 | 2 };

const depthLabel = (depth: 1 | 2): string => (depth === 1 ? '直接关系' : '更多关联');

export interface GraphToolbarProps {
  mode: GraphMode;
  nodeCount: number;
  edgeCount: number;
  loading: boolean;
  selected: GraphNode | null;
  search: string;
  matches: readonly SearchMatch[];
  onSearch: (text: string) => void;
  onChoose: (node: GraphNode) => void;
  onEgo: (node: GraphNode, depth: 1 | 2) => void;
  onGlobal: () => void;
  onFit: () => void;
  onZoom: (direction: 'in' | 'out') => void;
  onReset: () => void;
  filterOpen: boolean;
  onToggleFilter: () => void;
}

function RoundButton({ label, onClick, active = false, children }: { label: string; onClick: () => void; active?: boolean; children: JSX.Element }): JSX.Element {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={active}
      onClick={onClick}
      className={`flex h-9 w-9 items-center justify-center rounded-full border shadow-soft transition ${
        active ? 'border-blue-300 bg-blue-50 text-blue-700' : 'border-paper-200 bg-white/90 text-ink-600 hover:text-ink-950'
      }`}
    >
      {children}
    </button>
  );
}

export function GraphToolbar(props: GraphToolbarProps): JSX.Element {
  const { t } = useTranslation();
  const { mode, selected, matches } = props;
  const title =
    mode.type === 'global' ? (
      t('全局图谱')
    ) : (
      <>
        <RecordText text={mode.label} />
        {` · ${t(depthLabel(mode.depth))}`}
      </>
    );
  return (
    <div className="pointer-events-none absolute inset-x-0 top-0 z-10 flex flex-wrap items-start justify-between gap-3 p-4">
      <div className="pointer-events-auto flex flex-wrap items-center gap-2">
        <div className="flex items-center gap-2 rounded-full border border-paper-200 bg-white/90 px-4 py-2 text-sm shadow-soft" data-testid="graph-mode">
          <span className="font-semibold text-ink-950" data-testid="graph-mode-title">
            {title}
          </span>
          <span className="text-ink-500" data-testid="graph-counts">
            <span data-testid="graph-node-count">{props.nodeCount}</span> {t('节点')} · <span data-testid="graph-edge-count">{props.edgeCount}</span>{' '}
            {t('边')}
          </span>
          {props.loading ? <span className="text-blue-600">{t('加载中')}</span> : null}
        </div>
        {selected !== null ? (
          <>
            <button type="button" className="rounded-full border border-paper-200 bg-white/90 px-3 py-1.5 text-sm shadow-soft hover:bg-paper-50" onClick={() => props.onEgo(selected, 1)}>
              {t('直接关系')}
            </button>
            <button type="button" className="rounded-full border border-paper-200 bg-white/90 px-3 py-1.5 text-sm shadow-soft hover:bg-paper-50" onClick={() => props.onEgo(selected, 2)}>
              {t('更多关联')}
            </button>
          </>
        ) : null}
        {mode.type === 'ego' ? (
          <button type="button" className="rounded-full bg-ink-950 px-3 py-1.5 text-sm text-white shadow-soft" onClick={props.onGlobal}>
            {t('返回全局')}
          </button>
        ) : null}
      </div>
      <div className="pointer-events-auto flex items-center gap-2">
        <div className="relative">
          <Search className="pointer-events-none absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-ink-400" aria-hidden="true" />
          <input
            type="search"
            value={props.search}
            onChange={(event) => props.onSearch(event.target.value)}
            placeholder={t('搜索人物、组织、标签')}
            className="h-9 w-56 rounded-full border border-paper-200 bg-white/90 pl-9 pr-3 text-sm shadow-soft outline-none focus:border-blue-300"
            data-testid="graph-search"
            data-graph-search=""
          />
          {matches.length > 0 ? (
            <ul className="absolute left-0 right-0 top-11 min-w-full overflow-hidden rounded-xl border border-paper-200 bg-white shadow-floating" role="listbox">
              {matches.map((match) => (
                <li key={match.node.id}>
                  <button
                    type="button"
                    role="option"
                    aria-selected={false}
                    className="flex w-full items-center justify-between gap-2 px-3 py-2 text-left text-sm hover:bg-paper-50"
                    onClick={() => props.onChoose(match.node)}
                  >
                    <span className="truncate text-ink-900">
                      <RecordText text={match.node.label} />
                    </span>
                    <span className="shrink-0 text-xs text-ink-400">{t(match.reason)}</span>
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
        </div>
        <RoundButton label={t('适配视图')} onClick={props.onFit}>
          <Maximize2 className="h-4 w-4" />
        </RoundButton>
        <RoundButton label={t('缩小')} onClick={() => props.onZoom('out')}>
          <ZoomOut className="h-4 w-4" />
        </RoundButton>
        <RoundButton label={t('放大')} onClick={() => props.onZoom('in')}>
          <ZoomIn className="h-4 w-4" />
        </RoundButton>
        <RoundButton label={t('重置视图')} onClick={props.onReset}>
          <RotateCcw className="h-4 w-4" />
        </RoundButton>
        <RoundButton label={t('筛选')} onClick={props.onToggleFilter} active={props.filterOpen}>
          <SlidersHorizontal className="h-4 w-4" />
        </RoundButton>
      </div>
    </div>
  );
}
