import { useMemo } from 'react';
import { Users } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { usePeopleById, type PersonView, type ProjectProfile, groupByRole } from '../../records';
import { shownDate } from '../../../shell/i18n/dateText';
import { PersonAvatar } from '../../person';
import { ProjectSection, ProjectSectionEmpty } from './ProjectSection';

const NO_IDS: number[] = [];

/**
 * A member's title and organization, then influence and last contact, as the member's own
 * record gives them: a line with nothing known is left out rather than filled with
 * placeholders that would contradict the record.
 */
function MemberFacts({ person, influence }: { person: PersonView | undefined; influence: number }): JSX.Element {
  const title = person?.title ?? null;
  const organization = person?.organization?.name ?? null;
  const known = [title, organization].filter((part): part is string => part !== null && part.trim() !== '');
  const lastContact = person?.last_contact_at ?? null;
  return (
    <>
      {known.length > 0 && (
        <p className="truncate text-xs text-ink-500" data-testid="member-role-line">
          {known.map((part, index) => (
            <span key={index}>
              {index > 0 && ' · '}
              <RecordText text={part} />
            </span>
          ))}
        </p>
      )}
      <p className="truncate text-xs text-ink-500">
        <span>影响力 </span>
        <span>{influence}</span>
        {lastContact !== null && lastContact !== '' && (
          <>
            <span> · </span>
            <span>最近联系 </span>
            <span>{shownDate(lastContact, 'dateTime')}</span>
          </>
        )}
      </p>
    </>
  );
}

export interface ProjectMembersProps {
  profile: ProjectProfile;
  /** The drawer is open: only then are the members' own records read. */
  open: boolean;
  onOpenPerson: (id: number) => void;
  onAddInteraction: () => void;
  onAddReminder: () => void;
}

/** The project's people by their role, each with what their own record says. */
export function ProjectMembers({ profile, open, onOpenPerson, onAddInteraction, onAddReminder }: ProjectMembersProps): JSX.Element {
  // The member lines show what each member's own record says; a profile names members only.
  const memberIds = useMemo(() => [...new Set(profile.people.map((member) => member.person.id))], [profile]);
  const memberRecords = usePeopleById(open ? memberIds : NO_IDS);
  return (
    <ProjectSection title="相关人物" icon={<Users size={15} aria-hidden="true" />}>
      {profile.people.length === 0 ? (
        <ProjectSectionEmpty text="暂无关联人物。" />
      ) : (
        groupByRole(profile.people).map(([group, members]) => (
          <div key={group} className="space-y-2">
            <p className="text-xs font-medium text-ink-500">{group}</p>
            {members.map((member, index) => (
              <div key={`${member.person.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3">
                <div className="flex items-center gap-3">
                  <PersonAvatar name={member.person.name} avatar={member.person.avatar} size="sm" />
                  <div className="min-w-0">
                    <p className="truncate text-sm font-semibold text-ink-950">
                      <RecordText text={member.person.name} />
                    </p>
                    <MemberFacts person={memberRecords.get(member.person.id)} influence={member.influence_level} />
                  </div>
                </div>
                <div className="mt-2 flex flex-wrap gap-2">
                  <button type="button" className="app-button-ghost text-xs" onClick={() => onOpenPerson(member.person.id)}>
                    打开人物档案
                  </button>
                  <button type="button" className="app-button-ghost text-xs" onClick={onAddInteraction}>
                    记录联系
                  </button>
                  <button type="button" className="app-button-ghost text-xs" onClick={onAddReminder}>
                    添加提醒
                  </button>
                </div>
              </div>
            ))}
          </div>
        ))
      )}
    </ProjectSection>
  );
}
