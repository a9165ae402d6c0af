import { useEffect, useState } from 'react';
import { Bell, GitBranch, MessageSquarePlus, Pencil, Trash2 } from 'lucide-react';
import { usePersonProfile, useProjectGraph, type ProjectProfile, projectStatusLabel } from '../../records';
import { SideDrawer } from '../../../shell/ui/SideDrawer';
import { PersonDetailDialog } from './PersonDetailDialog';
import { ProjectMembers } from './ProjectMembers';
import { ProjectMiniGraph } from './ProjectMiniGraph';
import { ProjectOrganizations } from './ProjectOrganizations';
import { ProjectReminders } from './ProjectReminders';
import { ProjectSection } from './ProjectSection';
import { ProjectSummary } from './ProjectSummary';
import { ProjectTimeline } from './ProjectTimeline';

export type FeedbackTone = 'success' | 'error' | 'warning' | 'info';

export interface ProjectDrawerProps {
  profile: ProjectProfile | null;
  open: boolean;
  onClose: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onAddInteraction: () => void;
  onAddReminder: () => void;
  onOpenGraph: () => void;
  /** Reloads the profile the drawer shows. */
  onRefresh: () => Promise<void> | void;
  onFeedback: (message: string, tone?: FeedbackTone) => void;
  onOpenOrganization?: (id: number) => void;
  onOpenTag?: (id: number) => void;
}

export function ProjectDrawer({
  profile,
  open,
  onClose,
  onEdit,
  onDelete,
  onAddInteraction,
  onAddReminder,
  onOpenGraph,
  onRefresh,
  onFeedback,
  onOpenOrganization,
  onOpenTag,
}: ProjectDrawerProps): JSX.Element {
  const project = profile?.project ?? null;
  const graph = useProjectGraph(project?.id ?? null, open).data ?? null;
  const [personId, setPersonId] = useState<number | null>(null);
  const [personOpen, setPersonOpen] = useState(false);
  const personRead = usePersonProfile(personId);
  const personProfile = personRead.data !== undefined && personRead.data.person.id === personId ? personRead.data : null;

  // A member's profile opens once it is read; one that cannot be read is said and not opened.
  useEffect(() => {
    if (personId === null) return;
    if (personProfile !== null && !personOpen) setPersonOpen(true);
    if (personRead.isError && personProfile === null) {
      onFeedback('人物档案加载失败。', 'error');
      setPersonId(null);
    }
  }, [personId, personProfile, personOpen, personRead.isError, onFeedback]);

  const title = project?.name ?? '项目详情';
  const description = project === null ? '项目关系工作台' : `${project.category ?? '未分类'} · ${projectStatusLabel(project.status)}`;

  return (
    <SideDrawer open={open} title={title} description={description} onClose={onClose} widthClassName="max-w-[760px]">
      {profile !== null && project !== null && (
        <div className="space-y-6" data-testid="project-drawer">
          <ProjectSummary profile={profile} onEdit={onEdit} onOpenTag={onOpenTag} />

          <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
            <button type="button" className="app-button-secondary" onClick={onEdit}>
              <Pencil size={14} aria-hidden="true" />
              编辑事项
            </button>
            <button type="button" className="app-button-secondary" onClick={onAddInteraction}>
              <MessageSquarePlus size={14} aria-hidden="true" />
              新增联系
            </button>
            <button type="button" className="app-button-secondary" onClick={onAddReminder}>
              <Bell size={14} aria-hidden="true" />
              新增提醒
            </button>
            <button type="button" className="app-button-secondary" onClick={onOpenGraph}>
              <GitBranch size={14} aria-hidden="true" />
              在关系图谱中查看
            </button>
          </div>

          <ProjectMembers profile={profile} open={open} onOpenPerson={setPersonId} onAddInteraction={onAddInteraction} onAddReminder={onAddReminder} />
          <ProjectOrganizations profile={profile} onOpenOrganization={onOpenOrganization} />
          <ProjectTimeline profile={profile} />
          <ProjectReminders profile={profile} onRefresh={onRefresh} onFeedback={onFeedback} />

          <ProjectSection title="项目局部图谱" icon={<GitBranch size={15} aria-hidden="true" />}>
            <ProjectMiniGraph graph={graph} />
            <button type="button" className="app-button-secondary" onClick={onOpenGraph}>
              在关系图谱中查看
            </button>
          </ProjectSection>

          <button type="button" className="app-button-secondary w-full !border-rose-300 !text-rose-700" onClick={onDelete}>
            <Trash2 size={14} aria-hidden="true" />
            删除项目
          </button>
        </div>
      )}
      <PersonDetailDialog
        profile={personProfile}
        open={personOpen}
        onClose={() => {
          setPersonOpen(false);
          setPersonId(null);
        }}
        onEdit={() => onFeedback('请到人物页编辑完整人物档案。', 'info')}
        onRefresh={() => void personRead.refetch()}
      />
    </SideDrawer>
  );
}
