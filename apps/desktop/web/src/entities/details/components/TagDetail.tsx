import { useEffect, useState } from 'react';
import { RecordText } from '../../../shell/ui/RecordText';
import { shownDate } from '../../../shell/i18n/dateText';
import { errorText } from '../../../shell/ui/errorText';
import { deleteTag, updateTag, useTagProfile, type TagPayload, type TagProfile } from '../../person';
import { projectStatusText, RowButton } from './detailParts';
import { DeleteTagDialog } from './DeleteTagDialog';
import { DetailListSection, DetailRow } from './DetailList';
import { PersonRow, ProjectRow } from './DetailRecordRows';
import { OrganizationDetail } from './OrganizationDetail';
import { RecordDetailShell } from './RecordDetailShell';
import { TagEditor } from './TagEditor';
import { TagHeader } from './TagHeader';
import { useDetailPanel } from './useDetailPanel';

export interface TagDetailProps {
  tagId: number | null;
  open: boolean;
  onClose: () => void;
  onRefreshGraph?: () => void;
  embedded?: boolean;
}

export function TagDetail({ tagId, open, onClose, onRefreshGraph, embedded = false }: TagDetailProps): JSX.Element {
  const panel = useDetailPanel(onRefreshGraph);
  const { records, refresh, showToast, navigateToGraphFocus } = panel;
  const { closeAll } = records;
  // The tag shown: the one asked for, or another tag reached from a project inside the panel.
  const [shownId, setShownId] = useState<number | null>(tagId);
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [deleteError, setDeleteError] = useState<string | null>(null);
  const [organizationId, setOrganizationId] = useState<number | null>(null);

  useEffect(() => {
    setShownId(tagId);
    closeAll();
    setOrganizationId(null);
  }, [tagId, closeAll]);

  const read = useTagProfile(shownId, open);
  const profile: TagProfile | null = read.data ?? null;
  const error = read.isError ? '标签详情加载失败。' : null;
  const tag = profile !== null && profile.tag.id === shownId ? profile.tag : null;
  const shown = tag === null ? null : profile;

  // Another tag reached from inside the panel replaces this one, in place of a second panel.
  const openTag = (id: number, closeOpened: () => void): void => {
    if (id === shownId) return;
    closeOpened();
    setShownId(id);
  };

  const saveTag = async (payload: TagPayload): Promise<void> => {
    if (shownId === null) return;
    await updateTag(shownId, payload);
    setEditing(false);
    refresh('标签已更新。');
  };

  const confirmDelete = async (): Promise<void> => {
    if (shownId === null) return;
    setDeleting(true);
    setDeleteError(null);
    try {
      await deleteTag(shownId);
      onRefreshGraph?.();
      showToast('标签已删除。');
      setConfirming(false);
      onClose();
    } catch (failure: unknown) {
      // Shown in the question still open, where the person is looking.
      setDeleteError(errorText(failure, '标签删除失败。'));
    } finally {
      setDeleting(false);
    }
  };

  const closeQuestion = (): void => {
    setConfirming(false);
    setDeleteError(null);
  };

  return (
    <RecordDetailShell
      panel={panel}
      open={open}
      embedded={embedded}
      title={tag !== null ? <RecordText text={tag.name} /> : '标签详情'}
      onClose={onClose}
      loadingText={read.isFetching && shown === null ? '正在加载标签详情。' : null}
      error={error}
      onRetry={() => void read.refetch()}
      dialogs={
        <>
          <TagEditor open={editing} profile={shown} onClose={() => setEditing(false)} unavailable={error} onSave={saveTag} />
          <DeleteTagDialog open={confirming} name={tag?.name ?? ''} deleting={deleting} error={deleteError} onClose={closeQuestion} onConfirm={() => void confirmDelete()} />
          <OrganizationDetail organizationId={organizationId} open={organizationId !== null} onClose={() => setOrganizationId(null)} onRefreshGraph={() => refresh()} />
        </>
      }
      onOpenOrganization={(id) => {
        records.setPerson(null);
        setOrganizationId(id);
      }}
      onOpenTag={(id) => openTag(id, () => records.setPerson(null))}
      projectHandlers={{
        onAddInteraction: () => showToast('请先从人物或联系记录入口记录联系。', 'info'),
        onAddReminder: () => showToast('请先从人物或提醒入口添加提醒。', 'info'),
        onOpenOrganization: (id) => setOrganizationId(id),
        onOpenTag: (id) => openTag(id, () => records.setProject(null)),
      }}
    >
      {tag !== null && shown !== null && (
        <>
          <TagHeader profile={shown} deleting={deleting} onEdit={() => setEditing(true)} onDelete={() => setConfirming(true)} />

          <div className="flex flex-wrap gap-2">
            <button type="button" className="app-button-secondary" onClick={() => setEditing(true)}>
              编辑标签
            </button>
            <button type="button" className="app-button-secondary !border-rose-200 !text-rose-700" disabled={deleting} onClick={() => setConfirming(true)}>
              {deleting ? '正在删除' : '删除标签'}
            </button>
            <button type="button" className="app-button-secondary" onClick={() => navigateToGraphFocus(`tag-${tag.id}`, 1)}>
              在关系图谱中查看
            </button>
          </div>

          <DetailListSection title="关联人物" items={shown.people} emptyText="暂无关联人物。">
            {(member) => (
              <PersonRow key={member.id} person={member} panel={panel} preset={{ personId: member.id }}>
                <p className="truncate text-xs text-ink-500">
                  <span>{member.title !== null ? <RecordText text={member.title} /> : '职位未填写'}</span>
                  <span> · </span>
                  <span>{member.organization !== null ? <RecordText text={member.organization.name} /> : '未关联组织'}</span>
                </p>
                <p className="truncate text-xs text-ink-500">
                  <span>重要度 </span>
                  <span>{member.importance}</span>
                  <span> · 最近联系 </span>
                  <span>{shownDate(member.last_contact_at, 'dateTime')}</span>
                </p>
              </PersonRow>
            )}
          </DetailListSection>

          <DetailListSection title="相关事项，高级" items={shown.projects} emptyText="暂无相关事项。">
            {(item) => (
              <ProjectRow key={item.id} project={item} panel={panel}>
                <p className="truncate text-xs text-ink-500">
                  <span>{item.category !== null ? <RecordText text={item.category} /> : '未分类'}</span>
                  <span> · </span>
                  <span>{projectStatusText(item.status)}</span>
                  <span> · </span>
                  <span>优先级 </span>
                  <span>{item.priority}</span>
                </p>
                <p className="truncate text-xs text-ink-500">
                  <span>人物 </span>
                  <span>{item.people_count}</span>
                  <span> · 组织 </span>
                  <span>{item.organization_count}</span>
                  <span> · 预期 </span>
                  <span>{shownDate(item.expected_close_at, 'dateTime')}</span>
                </p>
              </ProjectRow>
            )}
          </DetailListSection>

          <DetailListSection title="关联组织" items={shown.organizations} emptyText="暂无关联组织。">
            {(item) => (
              <DetailRow
                key={item.id}
                actions={
                  <>
                    <RowButton onClick={() => setOrganizationId(item.id)}>打开组织详情</RowButton>
                    <RowButton onClick={() => navigateToGraphFocus(`organization-${item.id}`, 1)}>图谱聚焦</RowButton>
                  </>
                }
              >
                <p className="truncate text-sm font-medium text-ink-900">
                  <RecordText text={item.name} />
                </p>
                <p className="truncate text-xs text-ink-500">
                  <span>{item.type !== null ? <RecordText text={item.type} /> : '类型未填写'}</span>
                  <span> · </span>
                  <span>{item.industry !== null ? <RecordText text={item.industry} /> : '行业未填写'}</span>
                  <span> · </span>
                  <span>{item.region !== null ? <RecordText text={item.region} /> : '地区未填写'}</span>
                </p>
                <p className="truncate text-xs text-ink-500">
                  <span>关联人物 </span>
                  <span>{item.people_count}</span>
                  <span> · 相关事项 </span>
                  <span>{item.project_count}</span>
                </p>
              </DetailRow>
            )}
          </DetailListSection>

          <DetailListSection title="标签关系簇" items={shown.relationships} emptyText="暂无标签内人物关系。">
            {(item) => (
              <li key={item.id} className="rounded-xl border border-paper-200 px-3 py-2 text-sm">
                <p className="font-medium text-ink-900">
                  <span>{item.source_person !== null ? <RecordText text={item.source_person.name} /> : '未知人物'}</span>
                  <span> - </span>
                  <span>{item.target_person !== null ? <RecordText text={item.target_person.name} /> : '未知人物'}</span>
                </p>
                <p className="text-xs text-ink-500">
                  <RecordText text={item.relation_type} />
                  <span> · 强度 </span>
                  <span>{item.strength}</span>
                </p>
                {item.notes !== null && item.notes !== '' && (
                  <p className="text-xs text-ink-600">
                    <RecordText text={item.notes} />
                  </p>
                )}
              </li>
            )}
          </DetailListSection>
        </>
      )}
    </RecordDetailShell>
  );
}
