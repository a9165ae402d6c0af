import { Building2 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import type { ProjectProfile } from '../../records';
import { ProjectSection, ProjectSectionEmpty } from './ProjectSection';

/** The organizations of the project, each with its role in it. */
export function ProjectOrganizations({ profile, onOpenOrganization }: { profile: ProjectProfile; onOpenOrganization?: (id: number) => void }): JSX.Element {
  return (
    <ProjectSection title="关联组织" icon={<Building2 size={15} aria-hidden="true" />}>
      {profile.organizations.length === 0 ? (
        <ProjectSectionEmpty text="暂无关联组织。" />
      ) : (
        profile.organizations.map((member, index) => (
          <div key={`${member.organization.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3">
            <p className="text-sm font-semibold text-ink-950"><RecordText text={member.organization.name} /></p>
            <p className="text-xs text-ink-500">
              <span>{member.organization.type ?? '类型未填写'}</span>
              <span> · </span>
              <span>{member.organization.industry ?? '行业未填写'}</span>
              <span> · </span>
              <span>{member.organization.region ?? '地区未填写'}</span>
            </p>
            <p className="text-xs text-ink-700">
              <span>项目角色：</span>
              <span>{member.role}</span>
              {member.notes !== null && member.notes !== '' && (
                <>
                  <span> · </span>
                  <span>{member.notes}</span>
                </>
              )}
            </p>
            <div className="mt-2 flex flex-wrap gap-2">
              <button type="button" className="app-button-ghost text-xs" onClick={() => onOpenOrganization?.(member.organization.id)}>
                查看组织信息
              </button>
              <button type="button" className="app-button-ghost text-xs" onClick={() => onOpenOrganization?.(member.organization.id)}>
                查看组织下关联人物
              </button>
            </div>
          </div>
        ))
      )}
    </ProjectSection>
  );
}
