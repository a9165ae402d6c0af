import { useTranslation } from 'react-i18next';
import { showBidiControls } from '../../../shell/ui/bidi';
import type { TagOption } from '../api/graphTypes';
import type { GraphFilter } from './graphModel';

export interface GraphFilterPanelProps {
  filter: GraphFilter;
  onChange: (filter: GraphFilter) => void;
  tags: readonly TagOption[];
  relationTypes: readonly string[];
  avatarMode: boolean;
  onAvatarMode: (value: boolean) => void;
  circleColorMode: boolean;
  onCircleColorMode: (value: boolean) => void;
  onRelayout: () => void;
}

const NODE_TOGGLES: Array<[string, string]> = [
  ['self', '自己'],
  ['person', '人物'],
  ['tag', '标签'],
  ['organization', '组织'],
];

const EDGE_TOGGLES: Array<[string, string]> = [
  ['self_person', '我的关系'],
  ['relationship', '关系边'],
  ['person_organization', '组织边'],
  ['person_tag', '标签边'],
  ['project_person', '项目人'],
  ['project_organization', '项目组织'],
  ['project_tag', '项目标签'],
];

function toggled(set: ReadonlySet<string>, key: string): Set<string> {
  const next = new Set(set);
  if (next.has(key)) next.delete(key);
  else next.add(key);
  return next;
}

function Chip({ on, onClick, children }: { on: boolean; onClick: () => void; children: string }): JSX.Element {
  return (
    <button
      type="button"
      aria-pressed={on}
      onClick={onClick}
      className={`rounded-full border px-2.5 py-1 text-xs transition ${
        on ? 'border-blue-300 bg-blue-50 text-blue-700' : 'border-paper-200 bg-white text-ink-500 hover:text-ink-800'
      }`}
    >
      {children}
    </button>
  );
}

export function GraphFilterPanel(props: GraphFilterPanelProps): JSX.Element {
  const { t } = useTranslation();
  const { filter, onChange } = props;
  const set = (change: Partial<GraphFilter>): void => onChange({ ...filter, ...change });
  return (
    <div className="absolute right-4 top-16 z-10 w-80 space-y-3 rounded-2xl border border-paper-200 bg-white/95 p-4 text-sm shadow-floating" data-testid="graph-filter-panel">
      <div className="flex flex-wrap gap-1.5">
        {NODE_TOGGLES.map(([kind, label]) => (
          <Chip key={kind} on={filter.visibleTypes.has(kind)} onClick={() => set({ visibleTypes: toggled(filter.visibleTypes, kind) })}>
            {t(label)}
          </Chip>
        ))}
        <Chip on={filter.visibleTypes.has('project')} onClick={() => set({ visibleTypes: toggled(filter.visibleTypes, 'project') })}>
          {t('相关事项')}
        </Chip>
      </div>
      <div className="grid grid-cols-2 gap-2">
        <select
          className="rounded-lg border border-paper-200 bg-white px-2 py-1.5 text-xs"
          value={filter.tagId === null ? '' : String(filter.tagId)}
          onChange={(event) => set({ tagId: event.target.value === '' ? null : Number(event.target.value) })}
          aria-label={t('全部标签')}
        >
          <option value="">{t('全部标签')}</option>
          {props.tags.map((tag) => (
            <option key={tag.id} value={String(tag.id)} translate="no">
              {showBidiControls(tag.name)}
            </option>
          ))}
        </select>
        <select
          className="rounded-lg border border-paper-200 bg-white px-2 py-1.5 text-xs"
          value={filter.relationType}
          onChange={(event) => set({ relationType: event.target.value })}
          aria-label={t('全部关系类型')}
        >
          <option value="">{t('全部关系类型')}</option>
          {props.relationTypes.map((type) => (
            <option key={type} value={type} translate="no">
              {showBidiControls(type)}
            </option>
          ))}
        </select>
      </div>
      <div className="flex flex-wrap gap-1.5">
        {EDGE_TOGGLES.map(([kind, label]) => (
          <Chip key={kind} on={filter.visibleEdgeTypes.has(kind)} onClick={() => set({ visibleEdgeTypes: toggled(filter.visibleEdgeTypes, kind) })}>
            {t(label)}
          </Chip>
        ))}
      </div>
      <select
        className="w-full rounded-lg border border-paper-200 bg-white px-2 py-1.5 text-xs"
        value={String(filter.minStrength)}
        onChange={(event) => set({ minStrength: Number(event.target.value) })}
        aria-label={t('关系强度')}
      >
        {[1, 2, 3, 4, 5].map((level) => (
          <option key={level} value={String(level)}>
            {t('关系强度 ≥')} {level}
          </option>
        ))}
      </select>
      <div className="flex flex-wrap gap-1.5">
        <Chip on={!filter.showIsolated} onClick={() => set({ showIsolated: !filter.showIsolated })}>
          {filter.showIsolated ? t('隐藏孤立节点') : t('显示孤立节点')}
        </Chip>
        <Chip on={props.avatarMode} onClick={() => props.onAvatarMode(!props.avatarMode)}>
          {props.avatarMode ? t('头像模式') : t('圆点模式')}
        </Chip>
        <Chip on={props.circleColorMode} onClick={() => props.onCircleColorMode(!props.circleColorMode)}>
          {props.circleColorMode ? t('按圈子着色') : t('默认着色')}
        </Chip>
        <Chip on={filter.starredOnly} onClick={() => set({ starredOnly: !filter.starredOnly })}>
          {t('仅看标星密友')}
        </Chip>
        <Chip on={filter.staleOnly} onClick={() => set({ staleOnly: !filter.staleOnly })}>
          {t('超过3个月未联系')}
        </Chip>
        <Chip on={false} onClick={props.onRelayout}>
          {t('重新布局')}
        </Chip>
      </div>
    </div>
  );
}

