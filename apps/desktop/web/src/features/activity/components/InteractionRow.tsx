import { BellPlus, Pencil, Trash2 } from 'lucide-react';
import { type InteractionView, moodEmoji } from '../../../entities/records';
import { dateText, shownDate } from '../../../shell/i18n/dateText';
import { RecordText } from '../../../shell/ui/RecordText';

export interface InteractionRowProps {
  interaction: InteractionView;
  onEdit: () => void;
  onFollowUp: () => void;
  onDelete: () => void;
}

export function InteractionRow({ interaction, onEdit, onFollowUp, onDelete }: InteractionRowProps): JSX.Element {
  const text = interaction.summary ?? interaction.details ?? '暂无摘要';
  const emoji = moodEmoji(interaction.mood);
  return (
    <li className="group flex gap-4 rounded-2xl px-3 py-3 hover:bg-paper-100" data-interaction-id={interaction.id}>
      <span className="w-12 shrink-0 pt-0.5 text-sm font-semibold text-ink-500">{dateText(interaction.occurred_at, 'monthDay')}</span>
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <RecordText className="font-medium text-ink-950" text={interaction.title} />
          <span className="rounded-full bg-paper-150 px-2 py-0.5 text-xs text-ink-600">{interaction.interaction_type}</span>
          {emoji !== '' && <span aria-label={interaction.mood ?? ''}>{emoji}</span>}
        </div>
        <p className="mt-1 text-sm text-ink-700">{text}</p>
        {interaction.next_action !== null && (
          <p className="mt-1 text-xs text-ink-500">
            <span>下次：</span>
            <span>{interaction.next_action}</span>
          </p>
        )}
        <div className="mt-2 flex flex-wrap gap-1.5">
          {interaction.persons.map((person, index) => (
            <span key={`p${person.id}-${index}`} className="rounded-full border border-paper-200 px-2 py-0.5 text-xs text-ink-600">
              <RecordText text={person.name} />
            </span>
          ))}
          {interaction.organizations.map((organization) => (
            <span key={`o${organization.id}`} className="rounded-full border border-paper-200 px-2 py-0.5 text-xs text-ink-600">
              <RecordText text={organization.name} />
            </span>
          ))}
          {interaction.next_follow_up_at !== null && (
            <span className="rounded-full bg-amber-50 px-2 py-0.5 text-xs text-amber-700">
              📅 {shownDate(interaction.next_follow_up_at, 'dateTime')}
            </span>
          )}
        </div>
      </div>
      <div className="flex shrink-0 items-start gap-1 opacity-0 transition group-focus-within:opacity-100 group-hover:opacity-100">
        <button type="button" className="app-button-ghost !h-8 !px-2 text-xs" onClick={onEdit}>
          <Pencil size={13} aria-hidden="true" />
          编辑
        </button>
        <button type="button" className="app-button-ghost !h-8 !px-2 text-xs" onClick={onFollowUp}>
          <BellPlus size={13} aria-hidden="true" />
          后续提醒
        </button>
        <button type="button" className="app-button-ghost !h-8 !px-2 text-xs text-rose-600" onClick={onDelete}>
          <Trash2 size={13} aria-hidden="true" />
          删除
        </button>
      </div>
    </li>
  );
}
