import { useState } from 'react';
import { FolderKanban } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { openAddress } from '../../../shell/navigation/openAddress';
import { Modal } from '../../../shell/ui/Modal';
import { RecordText } from '../../../shell/ui/RecordText';
import { ProjectDrawer } from '../../../entities/details';
import { InteractionEditor, ReminderEditor, projectStatusLabel } from '../../../entities/records';
import { PersonAvatar } from '../../../entities/person';
import { useGraphOwnerProfile, useGraphProjectProfile } from '../api/graphReads';
import type { GraphNode } from '../api/graphTypes';
import { useDocumentTheme } from '../hooks/useDocumentTheme';
import { nodeColor } from './graphStyles';

export interface NodeDetailWindowProps {
  node: GraphNode;
  onClose: () => void;
  onEgo: (node: GraphNode, depth: 1 | 2) => void;
  onToast: (message: string, tone?: 'success' | 'error' | 'warning' | 'info') => void;
}

const MEMBERS_SHOWN = 4;

/** The window of the owner's node and of a project node. */
export function NodeDetailWindow({ node, onClose, onEgo, onToast }: NodeDetailWindowProps): JSX.Element {
  const { t } = useTranslation();
  const theme = useDocumentTheme();
  const isProject = node.type === 'project';
  const isOwner = node.type === 'self';
  const projectRead = useGraphProjectProfile(node.ref_id, isProject);
  const ownerRead = useGraphOwnerProfile(isOwner);
  const project = isProject ? (projectRead.data ?? null) : null;
  const owner = isOwner ? (ownerRead.data ?? null) : null;
  const projectFailed = isProject && projectRead.isError;
  const [editor, setEditor] = useState<'interaction' | 'reminder' | null>(null);
  const [drawerOpen, setDrawerOpen] = useState(false);

  // The saved record refreshes this window and the graph through the kinds it changed.
  const saved = (message: string): void => {
    setEditor(null);
    onToast(message);
  };
  const failed = (message: string): void => onToast(message, 'error');
  const openProjectPage = (): void => openAddress(`/projects?project=${node.ref_id}`);

  const people = project?.people ?? [];
  const organizations = project?.organizations ?? [];
  const hasTitle = node.title !== null && node.title.trim() !== '';
  const unfilled = t('未填写');

  return (
    <>
      <Modal open title={node.label !== '' ? <RecordText text={node.label} /> : t('节点详情')} description={t('图谱节点档案')} onClose={onClose} maxWidthClassName="max-w-xl">
        <div className="space-y-5" data-testid="node-detail">
          {projectFailed ? <p className="rounded-lg bg-rose-50 px-3 py-2 text-sm text-rose-700">{t('项目详情加载失败。')}</p> : null}
          <div className="flex items-center gap-4">
            {isProject ? (
              <span className="flex h-16 w-16 items-center justify-center rounded-2xl text-white" style={{ backgroundColor: nodeColor(node, theme) }}>
                <FolderKanban className="h-7 w-7" aria-hidden="true" />
              </span>
            ) : (
              <PersonAvatar name={owner?.name ?? node.label} avatar={owner?.avatar ?? node.avatar} size="lg" />
            )}
            <div className="min-w-0">
              <p className="truncate text-lg font-semibold text-ink-950">
                <RecordText text={node.label} />
              </p>
              <p className="text-sm text-ink-500">{hasTitle ? <RecordText text={node.title} /> : t('标题未填写')}</p>
              <span className="mt-1 inline-block rounded-full bg-paper-100 px-2 py-0.5 text-xs text-ink-600">degree {node.degree ?? 0}</span>
            </div>
          </div>

          {isOwner ? (
            <section className="space-y-2">
              <h3 className="text-sm font-semibold text-ink-800">{t('个人档案')}</h3>
              <p className="text-sm text-ink-600">{owner?.bio !== null && owner?.bio !== undefined && owner.bio.trim() !== '' ? <RecordText text={owner.bio} /> : t('还没有填写个人简介。')}</p>
              <dl className="grid grid-cols-[4rem_1fr] gap-y-1 text-sm">
                <dt className="text-ink-500">{t('城市')}</dt>
                <dd className="text-ink-900">{owner?.city?.trim() ? <RecordText text={owner.city} /> : unfilled}</dd>
                <dt className="text-ink-500">{t('邮箱')}</dt>
                <dd className="text-ink-900">{owner?.email?.trim() ? <RecordText text={owner.email} /> : unfilled}</dd>
              </dl>
              <button
                type="button"
                className="app-button-secondary"
                onClick={() => {
                  onClose();
                  openAddress('/profile');
                }}
              >
                {t('编辑个人档案')}
              </button>
            </section>
          ) : null}

          <section className="space-y-2">
            <h3 className="text-sm font-semibold text-ink-800">{t('邻域探索')}</h3>
            <div className="flex gap-2">
              <button type="button" className="app-button-secondary" onClick={() => onEgo(node, 1)}>
                {t('查看直接关系')}
              </button>
              <button type="button" className="app-button-secondary" onClick={() => onEgo(node, 2)}>
                {t('查看更多关联')}
              </button>
            </div>
          </section>

          {isProject && project !== null ? (
            <section className="space-y-3" data-testid="project-portrait">
              <h3 className="text-sm font-semibold text-ink-800">{t('项目画像')}</h3>
              <dl className="grid grid-cols-[4rem_1fr] gap-y-1 text-sm">
                <dt className="text-ink-500">{t('类型')}</dt>
                <dd className="text-ink-900">{project.project.category?.trim() ? <RecordText text={project.project.category} /> : t('未分类')}</dd>
                <dt className="text-ink-500">{t('状态')}</dt>
                <dd className="text-ink-900">{t(projectStatusLabel(project.project.status))}</dd>
                <dt className="text-ink-500">{t('优先级')}</dt>
                <dd className="text-ink-900">{project.project.priority}</dd>
              </dl>
              <div className="flex flex-wrap gap-2">
                <button type="button" className="app-button-primary" onClick={() => setEditor('interaction')}>
                  {t('记录联系')}
                </button>
                <button type="button" className="app-button-secondary" onClick={() => setEditor('reminder')}>
                  {t('添加提醒')}
                </button>
                <button type="button" className="app-button-secondary" onClick={() => setDrawerOpen(true)}>
                  {t('项目节点')}
                </button>
              </div>
              {people.length === 0 ? (
                <p className="text-sm text-ink-500">{t('暂无关联人物。')}</p>
              ) : (
                <ul className="space-y-1 text-sm" data-testid="project-members">
                  {people.slice(0, MEMBERS_SHOWN).map((member) => (
                    <li key={member.person.id} className="text-ink-800">
                      <RecordText text={member.person.name} />{' '}
                      <span className="text-ink-500">
                        <RecordText text={member.role} />
                      </span>
                      <span className="text-ink-500">
                        {' '}
                        {t('· 影响力')} {member.influence_level}
                      </span>
                    </li>
                  ))}
                </ul>
              )}
            </section>
          ) : null}
        </div>
      </Modal>
      {isProject ? (
        <>
          <InteractionEditor
            open={editor === 'interaction'}
            initialProjectIds={[node.ref_id]}
            initialPersonIds={people.map((member) => member.person.id)}
            initialOrganizationIds={organizations.map((member) => member.organization.id)}
            onClose={() => setEditor(null)}
            onSuccess={(_saved, message) => saved(message)}
            onError={failed}
          />
          <ReminderEditor
            open={editor === 'reminder'}
            initialProjectId={node.ref_id}
            initialPersonId={people[0]?.person.id ?? null}
            initialOrganizationId={organizations[0]?.organization.id ?? null}
            titleHint={`${t('提醒：')}${node.label}`}
            onClose={() => setEditor(null)}
            onSuccess={(_saved, message) => saved(message)}
            onError={failed}
          />
          <ProjectDrawer
            profile={project}
            open={drawerOpen}
            onClose={() => setDrawerOpen(false)}
            onEdit={openProjectPage}
            onDelete={openProjectPage}
            onAddInteraction={() => setEditor('interaction')}
            onAddReminder={() => setEditor('reminder')}
            onOpenGraph={() => {
              setDrawerOpen(false);
              onEgo(node, 1);
            }}
            onRefresh={async () => {
              await projectRead.refetch();
            }}
            onFeedback={(message, tone) => onToast(message, tone)}
          />
        </>
      ) : null}
    </>
  );
}
