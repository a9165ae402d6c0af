import { useState } from 'react';
import { X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { formattingLocale } from '../../../shell/i18n/language';
import { openAddress } from '../../../shell/navigation/openAddress';
import { RecordText } from '../../../shell/ui/RecordText';
import { InteractionEditor } from '../../../entities/records';
import { PersonDetailDialog } from '../../../entities/details';
import { PersonAvatar } from '../../../entities/person';
import { useGraphPersonProfile } from '../api/graphReads';
import type { GraphNode } from '../api/graphTypes';
import { personCardRows } from './personCardRows';

export interface GraphPersonCardProps {
  node: GraphNode;
  onClose: () => void;
  onError: (message: string) => void;
}

/** The compact card of a person node, over the top right of the canvas. */
export function GraphPersonCard({ node, onClose, onError }: GraphPersonCardProps): JSX.Element {
  const { t } = useTranslation();
  const personId = node.ref_id;
  const read = useGraphPersonProfile(personId);
  const profile = read.data ?? null;
  const failed = read.isError && profile === null;
  const [detailOpen, setDetailOpen] = useState(false);
  const [editorOpen, setEditorOpen] = useState(false);

  const rows = profile === null ? [] : personCardRows(profile, formattingLocale());

  return (
    <aside
      className="absolute right-4 top-16 z-20 w-[360px] rounded-2xl border border-paper-200 bg-white/95 p-4 shadow-floating"
      data-testid="person-card"
    >
      <header className="mb-3 flex items-center justify-between">
        <h2 className="text-xs font-semibold uppercase tracking-wide text-ink-500">{t('人物名片')}</h2>
        <button type="button" title={t('关闭名片')} aria-label={t('关闭名片')} className="rounded-full p-1 text-ink-500 hover:bg-paper-100" onClick={onClose}>
          <X className="h-4 w-4" />
        </button>
      </header>
      {failed ? <p className="mb-3 text-sm text-rose-700">{t('人物名片加载失败。')}</p> : null}
      {profile === null && !failed ? <p className="mb-3 text-sm text-ink-500">{t('正在加载人物名片')}</p> : null}
      {profile !== null ? (
        <div className="mb-3 space-y-3">
          <div className="flex items-center gap-3">
            <PersonAvatar name={profile.person.name} avatar={profile.person.avatar} size="md" />
            <p className="truncate text-base font-semibold text-ink-950">
              <RecordText text={profile.person.name} />
            </p>
          </div>
          {rows.length > 0 ? (
            <dl className="space-y-1.5 text-sm">
              {rows.map((row) => (
                <div key={row.label} className="flex gap-3">
                  <dt className="w-16 shrink-0 text-ink-500">{t(row.label)}</dt>
                  <dd className="min-w-0 break-words text-ink-900"><RecordText text={row.value} /></dd>
                </div>
              ))}
            </dl>
          ) : null}
        </div>
      ) : null}
      <div className="flex gap-2">
        <button type="button" className="app-button-primary flex-1" disabled={profile === null} onClick={() => setEditorOpen(true)}>
          {t('记录联系')}
        </button>
        <button type="button" className="app-button-secondary flex-1" disabled={profile === null} onClick={() => setDetailOpen(true)}>
          {t('查看完整资料')}
        </button>
      </div>
      <InteractionEditor
        open={editorOpen}
        initialPersonIds={[personId]}
        onClose={() => setEditorOpen(false)}
        onSuccess={() => setEditorOpen(false)}
        onError={onError}
      />
      <PersonDetailDialog
        profile={profile}
        open={detailOpen}
        onClose={() => setDetailOpen(false)}
        onEdit={() => openAddress(`/persons?person=${personId}`)}
        onRefresh={async () => {
          await read.refetch();
        }}
      />
    </aside>
  );
}
