import { useEffect, useState } from 'react';
import { RecordText } from '../../../shell/ui/RecordText';
import { shownDate } from '../../../shell/i18n/dateText';
import { updateOrganization, useOrganizationProfile, type OrganizationChanges, type OrganizationProfile } from '../../person';
import { Chip, projectStatusText } from './detailParts';
import { DetailListSection } from './DetailList';
import { PersonRow, ProjectRow } from './DetailRecordRows';
import type { EditorPreset } from './DetailRecordDialogs';
import { OrganizationActivity } from './OrganizationActivity';
import { OrganizationEditor } from './OrganizationEditor';
import { OrganizationHeader } from './OrganizationHeader';
import { listOf, type RichProfile } from './organizationProfile';
import { RecordDetailShell } from './RecordDetailShell';
import { useDetailPanel } from './useDetailPanel';

export interface OrganizationDetailProps {
  organizationId: number | null;
  open: boolean;
  onClose: () => void;
  onRefreshGraph?: () => void;
  embedded?: boolean;
}

export function OrganizationDetail({ organizationId, open, onClose, onRefreshGraph, embedded = false }: OrganizationDetailProps): JSX.Element {
  const panel = useDetailPanel(onRefreshGraph);
  const { setInteraction, setReminder, refresh, showToast } = panel;
  const read = useOrganizationProfile(organizationId, open);
  // The profile shown belongs to the organization asked for; another one's waits off screen.
  const profile: OrganizationProfile | null = read.data !== undefined && read.data.organization.id === organizationId ? read.data : null;
  const error = read.isError ? '组织详情加载失败。' : null;
  const [editing, setEditing] = useState(false);
  const { closeAll } = panel.records;

  // Opening another organization starts without the dialogs of the previous one.
  useEffect(() => {
    closeAll();
  }, [organizationId, closeAll]);

  const organization = profile?.organization ?? null;
  const rich = (profile ?? {}) as RichProfile;
  const description =
    organization === null ? (
      '组织关系工作台'
    ) : (
      <>
        {organization.type !== null ? <RecordText text={organization.type} /> : '类型未填写'}
        <span> · </span>
        {organization.region !== null ? <RecordText text={organization.region} /> : '地区未填写'}
      </>
    );

  const orgPreset = (personId?: number): EditorPreset => ({
    organizationId: organizationId ?? undefined,
    personId,
    titleHint: `联系：${organization?.name ?? ''}`,
  });

  const saveOrganization = async (payload: OrganizationChanges): Promise<void> => {
    if (organizationId === null) return;
    await updateOrganization(organizationId, payload);
    setEditing(false);
    refresh('组织已更新。');
  };

  return (
    <RecordDetailShell
      panel={panel}
      open={open}
      embedded={embedded}
      title={organization !== null ? <RecordText text={organization.name} /> : '组织详情'}
      description={description}
      onClose={onClose}
      loadingText={read.isFetching && profile === null ? '正在加载组织详情。' : null}
      error={error}
      onRetry={() => void read.refetch()}
      dialogs={<OrganizationEditor open={editing} profile={profile} onClose={() => setEditing(false)} unavailable={error} onSave={saveOrganization} />}
      projectHandlers={{
        onAddInteraction: () => setInteraction(orgPreset()),
        onAddReminder: () => setReminder(orgPreset()),
      }}
    >
      {profile !== null && organization !== null && (
        <>
          <OrganizationHeader
            profile={profile}
            tags={listOf(rich.tags).slice(0, 5)}
            onEdit={() => setEditing(true)}
            onCopied={() => showToast('已复制到剪贴板。', 'info')}
          />

          <div className="flex flex-wrap gap-2">
            <button type="button" className="app-button-secondary" onClick={() => setEditing(true)}>
              编辑组织
            </button>
            <button type="button" className="app-button-secondary" onClick={() => setInteraction(orgPreset())}>
              记录联系
            </button>
            <button type="button" className="app-button-secondary" onClick={() => setReminder(orgPreset())}>
              添加提醒
            </button>
            <button type="button" className="app-button-secondary" onClick={() => panel.navigateToGraphFocus(`organization-${organization.id}`, 1)}>
              图谱聚焦
            </button>
          </div>

          <DetailListSection title="组织下人物" items={listOf(rich.people)} emptyText="暂无组织下人物。">
            {(member) => (
              <PersonRow key={member.id} person={member} panel={panel} preset={orgPreset(member.id)}>
                {(member.title !== undefined || member.importance !== undefined) && (
                  <p className="truncate text-xs text-ink-500">
                    <span>{typeof member.title === 'string' ? <RecordText text={member.title} /> : '职位未填写'}</span>
                    {typeof member.importance === 'number' && (
                      <>
                        <span> · 重要度 </span>
                        <span>{member.importance}</span>
                      </>
                    )}
                    {member.last_contact_at !== undefined && member.last_contact_at !== null && (
                      <>
                        <span> · 最近联系 </span>
                        <span>{shownDate(member.last_contact_at, 'dateTime')}</span>
                      </>
                    )}
                  </p>
                )}
                {listOf(member.tags).length > 0 && (
                  <div className="mt-1 flex flex-wrap gap-1">
                    {listOf(member.tags)
                      .slice(0, 4)
                      .map((tag) => (
                        <Chip key={tag.id}>
                          <RecordText text={tag.name} />
                        </Chip>
                      ))}
                  </div>
                )}
              </PersonRow>
            )}
          </DetailListSection>

          <DetailListSection title="相关事项，高级" items={listOf(rich.projects)} emptyText="暂无相关事项。">
            {(item) => (
              <ProjectRow key={item.id} project={item} panel={panel}>
                <p className="truncate text-xs text-ink-500">
                  <span>{projectStatusText(item.status)}</span>
                  {typeof item.priority === 'number' && (
                    <>
                      <span> · 优先级 </span>
                      <span>{item.priority}</span>
                    </>
                  )}
                  {typeof item.role === 'string' && item.role !== '' && (
                    <>
                      <span> · </span>
                      <RecordText text={item.role} />
                    </>
                  )}
                  {typeof item.expected_close_at === 'string' && (
                    <>
                      <span> · </span>
                      <span>预期完成 </span>
                      <span>{shownDate(item.expected_close_at, 'dateTime')}</span>
                    </>
                  )}
                </p>
              </ProjectRow>
            )}
          </DetailListSection>

          <OrganizationActivity profile={rich} panel={panel} preset={orgPreset()} />
        </>
      )}
    </RecordDetailShell>
  );
}
