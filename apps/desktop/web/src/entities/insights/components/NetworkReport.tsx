import { Loader2, Network } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { RecordText } from '../../../shell/ui/RecordText';
import { errorText } from '../../../shell/ui/errorText';
import { useBridgePeople, useNetworkStats } from '../api/insightReads';

export const REPORT_FAILED = '网络报告加载失败。';
const CONNECTED_SHOWN = 5;

/** Totals, the best-connected people and the bridge people of the whole network. */
export function NetworkReport(): JSX.Element {
  const { t } = useTranslation();
  const statsRead = useNetworkStats();
  const bridgesRead = useBridgePeople();
  // Either read failing shows the failure as a whole; a refresh keeps what is on screen.
  const failure = statsRead.error ?? bridgesRead.error;
  const stats = statsRead.data ?? null;
  const bridges = bridgesRead.data ?? [];
  const loading = failure === null && (statsRead.isPending || bridgesRead.isPending);
  const error = failure !== null ? errorText(failure, REPORT_FAILED) : null;
  const retry = (): void => {
    void statsRead.refetch();
    void bridgesRead.refetch();
  };

  if (loading) {
    return (
      <div className="flex items-center justify-center gap-2 py-10 text-sm text-ink-500" data-testid="network-report">
        <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
        {t('正在分析真实 Workspace 数据…')}
      </div>
    );
  }
  if (error !== null || stats === null) {
    return (
      <div className="rounded-2xl border border-rose-200 bg-rose-50 p-5" data-testid="network-report">
        <p className="font-semibold text-rose-800">{t('网络报告加载失败')}</p>
        <p className="mt-1 text-sm text-rose-700">{error}</p>
        <button type="button" className="app-button-secondary mt-3" onClick={retry}>
          {t('重试')}
        </button>
      </div>
    );
  }
  const tiles: Array<[string, number]> = [
    ['联系人', stats.total_people],
    ['关系', stats.total_relationships],
    ['互动', stats.total_interactions],
    ['标签', stats.tags.length],
  ];
  return (
    <div className="space-y-4" data-testid="network-report">
      <h3 className="flex items-center gap-2 text-base font-semibold text-ink-950">
        <Network className="h-5 w-5 text-blue-600" aria-hidden="true" />
        {t('人际网络报告')}
      </h3>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        {tiles.map(([label, value]) => (
          <div key={label} className="rounded-xl border border-paper-200 bg-white/80 p-4 text-center" data-testid="report-tile">
            <p className="text-2xl font-semibold text-ink-950">{value}</p>
            <p className="text-xs text-ink-500">{t(label)}</p>
          </div>
        ))}
      </div>
      {stats.most_connected.length > 0 ? (
        <div className="rounded-xl border border-paper-200 bg-white/80 p-4" data-testid="report-connected">
          <p className="mb-2 text-sm font-semibold text-ink-800">{t('🔗 连接最多的人')}</p>
          <ol className="space-y-1.5">
            {stats.most_connected.slice(0, CONNECTED_SHOWN).map((person, index) => (
              <li key={person.id} className="flex items-center gap-2 text-sm">
                <span className="flex h-5 w-5 items-center justify-center rounded bg-paper-150 text-[11px] font-semibold text-ink-600">{index + 1}</span>
                <span className="min-w-0 flex-1 truncate text-ink-900">
                  <RecordText text={person.name} />
                </span>
                <span className="text-ink-500">
                  {person.connections} {t('条关系')}
                </span>
              </li>
            ))}
          </ol>
        </div>
      ) : null}
      {bridges.length > 0 ? (
        <div className="rounded-xl border border-blue-100 bg-blue-50/70 p-4" data-testid="report-bridges">
          <p className="text-sm font-semibold text-blue-900">{t('桥梁人物')}</p>
          <p className="mt-1 text-xs text-blue-800">{t('这些人连接了不同的社交圈子——维系他们能扩展你的人脉网络。')}</p>
          <div className="mt-2 flex flex-wrap gap-1.5">
            {bridges.map((person) => (
              <span key={person.id} className="rounded-full bg-white px-2.5 py-1 text-xs text-blue-800 shadow-soft">
                <RecordText text={person.name} />
              </span>
            ))}
          </div>
        </div>
      ) : null}
    </div>
  );
}
