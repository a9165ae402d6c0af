import { useEffect, useRef, useState } from 'react';
import { BellPlus, IdCard, Link2, MessageSquarePlus, Network, Pencil } from 'lucide-react';
import { type PersonProfile, ContactButtons } from '../../person';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { openAddress } from '../../../shell/navigation/openAddress';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { Modal } from '../../../shell/ui/Modal';
import { RecordText } from '../../../shell/ui/RecordText';
import { layerForNextDialog } from '../../../shell/ui/modalStack';
import { useDialogFocus } from '../../../shell/ui/useDialogFocus';
import { InteractionEditor, PersonArchivePanel, ReminderEditor } from '../../records';
import { moodEmoji, recentMoods } from './moods';
import { PersonCard } from './PersonCard';
import { PersonProfilePanel } from './PersonProfilePanel';
import { RelationshipDialog } from './RelationshipDialog';
import { ScoreGauge } from './ScoreGauge';
import { profileScore } from './scoreGauge';

export interface PersonDetailDialogProps {
  profile: PersonProfile | null;
  open: boolean;
  onClose: () => void;
  onEdit?: () => void;
  onRefresh?: () => void | Promise<void>;
  onOpenOrganization?: (id: number) => void;
  onOpenTag?: (id: number) => void;
}

type Editor = 'interaction' | 'reminder' | 'relationship' | 'card' | null;

export const INTERACTIONS_FILTER_EVENT = 'quillory:interactions-filter';

/** Shows the interactions screen filtered to one person. */
export function openPersonInteractions(personId: number): void {
  openAddress(`/interactions?person=${personId}`);
  window.dispatchEvent(new CustomEvent(INTERACTIONS_FILTER_EVENT, { detail: { personId } }));
}

/**
 * The person card over a dimmed backdrop. It is a dialog of its own: it takes the focus, Escape
 * closes it alone, and the detail under it stays.
 */
function CardOverlay({ person, onClose }: { person: NonNullable<PersonProfile['person']>; onClose: () => void }): JSX.Element {
  const panel = useRef<HTMLDivElement>(null);
  const [layer] = useState(() => layerForNextDialog() ?? 60);
  useDialogFocus(true, panel, onClose);
  return (
    <div
      ref={panel}
      role="dialog"
      aria-modal="true"
      aria-label="名片"
      className="fixed inset-0 flex flex-col items-center justify-center gap-4 px-4"
      style={{ zIndex: layer }}
      data-testid="person-card-overlay"
    >
      <button
        type="button"
        tabIndex={-1}
        aria-label="关闭背景"
        className="absolute inset-0 h-full w-full cursor-default bg-ink-950/50 backdrop-blur-sm"
        onClick={onClose}
      />
      <div className="relative">
        <PersonCard person={person} style="creative" />
      </div>
      <button type="button" className="app-button-secondary relative" onClick={onClose}>
        关闭
      </button>
    </div>
  );
}

export function PersonDetailDialog({
  profile,
  open,
  onClose,
  onEdit,
  onRefresh,
  onOpenOrganization,
  onOpenTag,
}: PersonDetailDialogProps): JSX.Element {
  const [editor, setEditor] = useState<Editor>(null);
  const { toast, clearToast, showToast } = useToast();
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  const person = profile?.person ?? null;

  // What was open over the detail closes with it, and does not come back with the next one.
  useEffect(() => {
    if (!open) setEditor(null);
  }, [open]);

  const succeeded = async (message: string): Promise<void> => {
    setEditor(null);
    await onRefresh?.();
    showToast(message);
  };
  const failed = (message: string): void => showToast(message, 'error');

  const actions = person === null
    ? []
    : [
        { label: '编辑', icon: Pencil, run: () => onEdit?.() },
        { label: '记录联系', icon: MessageSquarePlus, run: () => setEditor('interaction') },
        { label: '设提醒', icon: BellPlus, run: () => setEditor('reminder') },
        { label: '图谱', icon: Network, run: () => navigateToGraphFocus(`person-${person.id}`, 1) },
        { label: '关系', icon: Link2, run: () => setEditor('relationship') },
        { label: '名片', icon: IdCard, run: () => setEditor('card') },
      ];

  return (
    <>
      <Modal open={open} title={person !== null ? <RecordText text={person.name} /> : '人物详情'} onClose={onClose} maxWidthClassName="max-w-[920px]">
        {profile !== null && person !== null && (
          <div className="flex flex-col gap-5">
            <div className="flex flex-wrap items-center gap-4">
              <div className="flex items-center gap-2">
                <span className="text-xs font-semibold uppercase tracking-wide text-ink-400">Profile</span>
                <ScoreGauge score={profileScore(profile.stats.interaction_count, person.importance)} trend="stable" size="sm" />
              </div>
              <div className="min-w-0 flex-1">
                <div className="text-lg font-semibold text-ink-950">
                  <RecordText text={person.name} />
                </div>
                <div className="mt-1">
                  <ContactButtons
                    phone={person.phone}
                    email={person.email}
                    wechat={person.wechat}
                    telegram={person.telegram}
                    whatsapp={person.whatsapp}
                    socialAccounts={person.social_accounts}
                  />
                </div>
              </div>
            </div>
            <div className="flex flex-wrap gap-2">
              {actions.map(({ label, icon: Icon, run }) => (
                <button key={label} type="button" className="app-button-secondary inline-flex h-9 items-center gap-1.5 px-3 text-sm" onClick={run}>
                  <Icon size={14} aria-hidden="true" />
                  {label}
                </button>
              ))}
            </div>
            {recentMoods(profile.recent_interactions).length > 0 && (
              <div className="flex flex-wrap gap-1.5">
                {recentMoods(profile.recent_interactions).map((mood) => (
                  <span key={mood} className="rounded-full bg-paper-150 px-2.5 py-1 text-xs text-ink-700">
                    {moodEmoji(mood)} {mood}
                  </span>
                ))}
              </div>
            )}
            <PersonProfilePanel
              profile={profile}
              onOpenOrganization={onOpenOrganization}
              onOpenTag={onOpenTag}
              onRefresh={onRefresh}
              archivesPanel={
                <PersonArchivePanel personId={person.id} archives={profile.archives} onRefresh={async () => onRefresh?.()} />
              }
              onOpenRelationships={() => {
                onClose();
                navigateToGraphFocus(person.entity_id !== '' ? person.entity_id : `person-${person.id}`, 1);
              }}
              onOpenInteractions={() => {
                onClose();
                openPersonInteractions(person.id);
              }}
            />
          </div>
        )}
      </Modal>
      <InteractionEditor
        open={editor === 'interaction'}
        initialPersonIds={profile === null ? [] : [profile.person.id]}
        onClose={() => setEditor(null)}
        onSuccess={(_saved, message) => void succeeded(message)}
        onError={failed}
      />
      <ReminderEditor
        open={editor === 'reminder'}
        initialPersonId={profile?.person.id ?? null}
        titleHint={profile === null ? undefined : `联系：${profile.person.name}`}
        onClose={() => setEditor(null)}
        onSuccess={(_saved, message) => void succeeded(message)}
        onError={failed}
      />
      <RelationshipDialog
        open={editor === 'relationship'}
        sourcePersonId={person?.id ?? null}
        sourcePersonName={person?.name ?? null}
        onClose={() => setEditor(null)}
        onSuccess={(_saved, message) => void succeeded(message)}
        onError={failed}
      />
      {editor === 'card' && open && person !== null && <CardOverlay person={person} onClose={() => setEditor(null)} />}
      <Toast toast={toast} onClose={clearToast} />
    </>
  );
}
