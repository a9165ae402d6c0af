import { RecordText } from '../../../shell/ui/RecordText';
import {
  type ProjectProfile,
  DEFAULT_ORGANIZATION_ROLE,
  DEFAULT_PERSON_ROLE,
  LEVELS,
  ORGANIZATION_ROLES,
  PERSON_ROLES,
} from '../../../entities/records';
import { useRecordNames } from '../api/recordNames';
import { DEFAULT_INFLUENCE, type ProjectForm } from '../hooks/projectPayload';
import { withStored } from '../hooks/storedChoice';
import { useOptionText } from '../hooks/useOptionText';

export interface ProjectRoleChoicesProps {
  form: ProjectForm;
  /** The stored members, whose names are at hand without a read. */
  profile: ProjectProfile | null;
  onChange: (change: Partial<ProjectForm>) => void;
}

/** The role, and for a person the influence, of every member the project links. */
export function ProjectRoleChoices({ form, profile, onChange }: ProjectRoleChoicesProps): JSX.Element {
  const optionText = useOptionText();
  const personNames = useRecordNames(
    'get_person',
    form.personIds,
    new Map((profile?.people ?? []).map((member) => [member.person.id, member.person.name])),
  );
  const organizationNames = useRecordNames(
    'get_organization',
    form.organizationIds,
    new Map((profile?.organizations ?? []).map((member) => [member.organization.id, member.organization.name])),
  );
  return (
    <>
      {form.personIds.length > 0 && (
        <div className="space-y-2 rounded-2xl border border-paper-200 bg-paper-50 p-4">
          <p className="text-sm font-medium text-ink-700">人物角色</p>
          {form.personIds.map((personId) => {
            const choice = form.personRoles[personId] ?? {};
            const name = personNames.get(personId) ?? '';
            return (
              <div key={personId} className="grid grid-cols-[1fr_10rem_8rem] items-center gap-2" data-testid="project-person-role">
                <RecordText className="truncate text-sm text-ink-950" text={name} />
                <select
                  aria-label="人物角色"
                  className="app-input"
                  value={choice.role ?? DEFAULT_PERSON_ROLE}
                  onChange={(event) => onChange({ personRoles: { ...form.personRoles, [personId]: { ...choice, role: event.target.value } } })}
                >
                  {withStored(PERSON_ROLES, choice.role).map((role) => (
                    <option key={role} value={role}>
                      {optionText(role)}
                    </option>
                  ))}
                </select>
                <select
                  aria-label="影响力"
                  className="app-input"
                  value={choice.influence_level ?? DEFAULT_INFLUENCE}
                  onChange={(event) =>
                    onChange({
                      personRoles: { ...form.personRoles, [personId]: { ...choice, influence_level: Number(event.target.value) } },
                    })
                  }
                >
                  {[...new Set([...LEVELS, choice.influence_level ?? DEFAULT_INFLUENCE])].map((level) => (
                    <option key={level} value={level}>
                      {`${optionText('影响力')} ${level}`}
                    </option>
                  ))}
                </select>
              </div>
            );
          })}
        </div>
      )}
      {form.organizationIds.length > 0 && (
        <div className="space-y-2 rounded-2xl border border-paper-200 bg-paper-50 p-4">
          <p className="text-sm font-medium text-ink-700">组织角色</p>
          {form.organizationIds.map((organizationId) => {
            const role = form.organizationRoles[organizationId]?.role;
            const name = organizationNames.get(organizationId) ?? '';
            return (
              <div key={organizationId} className="grid grid-cols-[1fr_10rem] items-center gap-2">
                <RecordText className="truncate text-sm text-ink-950" text={name} />
                <select
                  aria-label="组织角色"
                  className="app-input"
                  value={role ?? DEFAULT_ORGANIZATION_ROLE}
                  onChange={(event) => onChange({ organizationRoles: { ...form.organizationRoles, [organizationId]: { role: event.target.value } } })}
                >
                  {withStored(ORGANIZATION_ROLES, role).map((option) => (
                    <option key={option} value={option}>
                      {optionText(option)}
                    </option>
                  ))}
                </select>
              </div>
            );
          })}
        </div>
      )}
    </>
  );
}
