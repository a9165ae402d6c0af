import { Mail, MapPin, Phone } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import type { PersonView } from '../../person';
import { PublicCardButton } from './PublicCardButton';

export interface PersonCardProps {
  person: PersonView;
  style?: 'creative' | 'plain';
}

/** A person's business card with the QR button for its public link. */
export function PersonCard({ person, style = 'creative' }: PersonCardProps): JSX.Element {
  const initial = (Array.from(person.name.trim())[0] ?? '?').toUpperCase();
  const organizationName = person.organization?.name ?? '';
  const lines: Array<[typeof Phone, string]> = [];
  if (person.phone !== null && person.phone !== '') lines.push([Phone, person.phone]);
  if (person.email !== null && person.email !== '') lines.push([Mail, person.email]);
  if (person.city !== null && person.city !== '') lines.push([MapPin, person.city]);
  const creative = style === 'creative';
  return (
    <div
      data-testid="person-card"
      className={`relative w-[340px] overflow-hidden rounded-3xl border p-6 text-left shadow-floating ${
        creative ? 'border-emerald-200 bg-gradient-to-br from-emerald-50 via-white to-lime-50' : 'border-paper-200 bg-white'
      }`}
    >
      {creative && <span className="pointer-events-none absolute -right-10 -top-10 h-36 w-36 rounded-full bg-emerald-200/30" aria-hidden="true" />}
      <div className="relative flex items-start gap-4">
        <span className="flex h-12 w-12 shrink-0 items-center justify-center rounded-xl bg-ink-950 text-lg font-semibold text-white">{initial}</span>
        <div className="min-w-0">
          <p className="truncate text-xl font-bold text-ink-950">
            <RecordText text={person.name} />
          </p>
          {person.title !== null && person.title !== '' && <p className="truncate text-sm text-ink-600">
              <RecordText text={person.title} />
            </p>}
          {organizationName !== '' && <p className="truncate text-sm text-ink-500">
              <RecordText text={organizationName} />
            </p>}
        </div>
      </div>
      {lines.length > 0 && (
        <div className="relative mt-4 flex flex-col gap-1.5 border-t border-emerald-100 pt-4 text-sm text-ink-700">
          {lines.map(([Icon, text]) => (
            <p key={text} className="flex items-center gap-2">
              <Icon size={14} className="shrink-0 text-emerald-700" aria-hidden="true" />
              <RecordText className="truncate" text={text} />
            </p>
          ))}
        </div>
      )}
      <div className="relative mt-5 flex items-center justify-between">
        <span className="text-sm font-semibold text-emerald-800">羽笺</span>
        <PublicCardButton
          name={person.name}
          title={person.title}
          organization={organizationName}
          phone={person.phone}
          email={person.email}
          wechat={person.wechat}
        />
      </div>
    </div>
  );
}
