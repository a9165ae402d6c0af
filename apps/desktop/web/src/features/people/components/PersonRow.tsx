import { CheckSquare, Pencil, Square, Star, Trash2 } from 'lucide-react';
import { type PersonSummary, ContactButtons, PersonAvatar } from '../../../entities/person';
import { TAG_CHIP_CLASS, tagChipStyle } from '../../../shell/ui/tagChip';
import { dateText } from '../../../shell/i18n/dateText';
import { RecordText } from '../../../shell/ui/RecordText';

export interface PersonRowProps {
  person: PersonSummary;
  open: boolean;
  selected: boolean;
  onOpen: () => void;
  onToggleSelect: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** Nickname, title and organization, each once. */
export function identityParts(person: Pick<PersonSummary, 'nickname' | 'title' | 'organization'>): string[] {
  const parts: string[] = [];
  for (const value of [person.nickname, person.title, person.organization?.name ?? null]) {
    const text = value?.trim() ?? '';
    if (text !== '' && !parts.includes(text)) parts.push(text);
  }
  return parts;
}

/** The identity line with each part as the person's own text, which no translation touches. */
function IdentityLine({ person }: { person: PersonSummary }): JSX.Element {
  const parts = identityParts(person);
  if (parts.length === 0) return <>未填写身份</>;
  return (
    <>
      {parts.map((part, index) => (
        <span key={part}>
          {index > 0 && ' · '}
          <RecordText text={part} />
        </span>
      ))}
    </>
  );
}

export function PersonRow({ person, open, selected, onOpen, onToggleSelect, onEdit, onDelete }: PersonRowProps): JSX.Element {
  const lastContact = dateText(person.last_contact_at, 'monthDayNumeric');
  const followUp = dateText(person.next_follow_up_at, 'monthDayNumeric');
  const shownTags = person.tags.slice(0, 4);
  const moreTags = person.tags.length - shownTags.length;
  return (
    // The whole row opens the detail for a pointer; for the keyboard the name is the button, so
    // that no control sits inside another.
    <div
      data-person-id={person.id}
      className={`flex cursor-pointer items-center gap-4 rounded-2xl border bg-white/80 px-4 py-3 text-left shadow-soft transition hover:border-moss-500 ${
        selected ? 'border-moss-500' : 'border-paper-200'
      }`}
      onClick={onOpen}
    >
      <PersonAvatar name={person.name} avatar={person.avatar} selected={open} />
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <button
            type="button"
            className="truncate rounded font-semibold text-ink-950"
            onClick={(event) => {
              event.stopPropagation();
              onOpen();
            }}
          >
            <RecordText text={person.name} />
          </button>
          {person.is_starred && <Star size={14} className="fill-amber-400 text-amber-400" aria-label="标星密友" />}
          {person.relationship_type !== null && (
            <span className="rounded-full bg-paper-150 px-2 py-0.5 text-xs text-ink-600">
              <RecordText text={person.relationship_type} />
            </span>
          )}
        </div>
        <div className="mt-0.5 truncate text-sm text-ink-500">
          <IdentityLine person={person} />
        </div>
        <div className="mt-1 flex flex-wrap gap-x-3 text-xs text-ink-400">
          <span>{lastContact !== null ? `最近 ${lastContact}` : '未联系'}</span>
          <span>{followUp !== null ? `提醒 ${followUp}` : '无待办提醒'}</span>
        </div>
        {shownTags.length > 0 && (
          <div className="mt-1.5 flex flex-wrap gap-1">
            {shownTags.map((tag) => (
              <span key={tag.id} className={`rounded-full px-2 py-0.5 text-[11px] font-medium ${TAG_CHIP_CLASS}`} style={tagChipStyle(tag.color)}>
                <RecordText text={tag.name} />
              </span>
            ))}
            {moreTags > 0 && <span className="text-[11px] text-ink-400">{`+${moreTags}`}</span>}
          </div>
        )}
      </div>
      <div className="hidden shrink-0 lg:block">
        <ContactButtons
          compact
          stopPropagation
          phone={person.phone}
          email={person.email}
          wechat={person.wechat}
          telegram={person.telegram}
          whatsapp={person.whatsapp}
          socialAccounts={person.social_accounts}
        />
      </div>
      <div
        className="flex shrink-0 items-center gap-1"
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => event.stopPropagation()}
      >
        <button type="button" title={selected ? '取消选择' : '选择人物'} aria-label={selected ? '取消选择' : '选择人物'} aria-pressed={selected} className="app-button-ghost h-8 w-8 !p-0" onClick={onToggleSelect}>
          {selected ? <CheckSquare size={15} aria-hidden="true" /> : <Square size={15} aria-hidden="true" />}
        </button>
        <button type="button" title="编辑人物" aria-label="编辑人物" className="app-button-ghost h-8 w-8 !p-0" onClick={onEdit}>
          <Pencil size={15} aria-hidden="true" />
        </button>
        <button type="button" title="删除人物" aria-label="删除人物" className="app-button-ghost h-8 w-8 !p-0 text-rose-600" onClick={onDelete}>
          <Trash2 size={15} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
