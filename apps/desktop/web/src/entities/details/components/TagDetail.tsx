import { useCallback, useEffect, useState } from 'react';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { Modal } from '../../../shell/ui/Modal';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import {
  deleteTag,
  updateTag,
  useTagProfile,
  type TagPayload,
  type TagProfile,
  formatDetailTime,
  PersonAvatar,
} from '../../person';
import { RecordText } from '../../../shell/ui/RecordText';
import { useDetailLocale } from '../hooks/useDetailLocale';
import { DetailFrame, DetailSection, EmptyLine, ErrorBox, NumberTile, RowButton, projectStatusText } from './detailParts';
import { DetailRecordDialogs, useRecordDialogs, type EditorPreset } from './DetailRecordDialogs';
import { OrganizationDetail } from './OrganizationDetail';
import { TagEditor } from './TagEditor';

export interface TagDetailProps {
  tagId: number | null;
  open: boolean;
  onClose: () => void;
  onRefreshGraph?: () => void;
  embedded?: boolean;
}

export function deleteTagQuestion(name: string): string {
  return `确认删除「${name}」？人物、项目和图谱上的标签关联会一起解除。`;
}

export function TagDetail({ tagId, open, onClose, onRefreshGraph, embedded = false }: TagDetailProps): JSX.Element {
  const { toast, clearToast, showToast } = useToast();
  const locale = useDetailLocale();
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  // The tag shown: the one asked for, or another tag reached from a project inside the panel.
  const [shownId, setShownId] = useState<number | null>(tagId);
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [organizationId, setOrganizationId] = useState<number | null>(null);
  const records = useRecordDialogs(showToast);
  const { closeAll } = records;
  const [interaction, setInteraction] = useState<EditorPreset | null>(null);
  const [reminder, setReminder] = useState<EditorPreset | null>(null);

  useEffect(() => {
    setShownId(tagId);
    closeAll();
    setOrganizationId(null);
  }, [tagId, closeAll]);

  const read = useTagProfile(shownId, open);
  const profile: TagProfile | null = read.data ?? null;
  const loading = read.isFetching;
  const error = read.isError ? '标签详情加载失败。' : null;
  const [deleteError, setDeleteError] = useState<string | null>(null);

  // Every open panel reads again by itself after a write; this only tells the host and says so.
  const refresh = useCallback(
    (message?: string) => {
      onRefreshGraph?.();
      if (message !== undefined) showToast(message);
    },
    [onRefreshGraph, showToast],
  );

  const tag = profile !== null && profile.tag.id === shownId ? profile.tag : null;
  const shown = tag === null ? null : profile;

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
      setDeleteError(errorMessageOf(failure, '标签删除失败。'));
    } finally {
      setDeleting(false);
    }
  };

  return (
    <>
      <DetailFrame open={open} embedded={embedded} title={tag !== null ? <RecordText text={tag.name} /> : '标签详情'} onClose={onClose}>
        {loading && shown === null && <p className="text-sm text-ink-500">正在加载标签详情。</p>}
        {error !== null && (
          <div className="flex flex-wrap items-center gap-2">
            <ErrorBox text={error} />
            <RowButton onClick={() => void read.refetch()}>重试</RowButton>
          </div>
        )}
        {tag !== null && shown !== null && (
          <>
            <div className="flex flex-col gap-3 rounded-2xl border border-paper-200 bg-paper-50 p-4" data-testid="tag-header">
              <div className="flex items-start justify-between gap-3">
                <div className="min-w-0">
                  <div className="flex items-center gap-2">
                    <span className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: tag.color }} aria-hidden="true" />
                    <h3 className="truncate text-lg font-semibold text-ink-950">
                      <RecordText text={tag.name} />
                    </h3>
                  </div>
                  <p className="mt-1 text-sm text-ink-600">{tag.description !== null ? <RecordText text={tag.description} /> : '暂无标签描述。'}</p>
                </div>
                <div className="flex shrink-0 gap-2">
                  <button type="button" className="app-button-secondary" onClick={() => setEditing(true)}>
                    编辑
                  </button>
                  <button type="button" className="app-button-secondary" disabled={deleting} onClick={() => setConfirming(true)}>
                    删除
                  </button>
                </div>
              </div>
              <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
                <NumberTile label="人物" value={shown.stats.people_count} />
                <NumberTile label="项目" value={shown.stats.project_count} />
                <NumberTile label="组织" value={shown.stats.organization_count} />
                <NumberTile label="关系" value={shown.stats.relationship_count} />
              </div>
            </div>

            <div className="flex flex-wrap gap-2">
              <button type="button" className="app-button-secondary" onClick={() => setEditing(true)}>
                编辑标签
              </button>
              <button
                type="button"
                className="app-button-secondary !border-rose-200 !text-rose-700"
                disabled={deleting}
                onClick={() => setConfirming(true)}
              >
                {deleting ? '正在删除' : '删除标签'}
              </button>
              <button type="button" className="app-button-secondary" onClick={() => navigateToGraphFocus(`tag-${tag.id}`, 1)}>
                在关系图谱中查看
              </button>
            </div>

            <DetailSection title="关联人物">
              {shown.people.length === 0 ? (
                <EmptyLine text="暂无关联人物。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {shown.people.map((member) => (
                    <li key={member.id} className="flex flex-wrap items-center gap-3 rounded-xl border border-paper-200 px-3 py-2">
                      <PersonAvatar name={member.name} avatar={member.avatar} size="sm" />
                      <div className="min-w-0 flex-1">
                        <p className="truncate text-sm font-medium text-ink-900">
                          <RecordText text={member.name} />
                        </p>
                        <p className="truncate text-xs text-ink-500">
                          <span>{member.title !== null ? <RecordText text={member.title} /> : '职位未填写'}</span>
                          <span> · </span>
                          <span>{member.organization !== null ? <RecordText text={member.organization.name} /> : '未关联组织'}</span>
                        </p>
                        <p className="truncate text-xs text-ink-500">
                          <span>重要度 </span>
                          <span>{member.importance}</span>
                          <span> · 最近联系 </span>
                          <span>{formatDetailTime(member.last_contact_at, locale)}</span>
                        </p>
                      </div>
                      <div className="flex flex-wrap gap-1.5">
                        <RowButton onClick={() => void records.openPerson(member.id)}>打开人物档案</RowButton>
                        <RowButton onClick={() => setInteraction({ personId: member.id })}>记录联系</RowButton>
                        <RowButton onClick={() => setReminder({ personId: member.id })}>添加提醒</RowButton>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </DetailSection>

            <DetailSection title="相关事项，高级">
              {shown.projects.length === 0 ? (
                <EmptyLine text="暂无相关事项。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {shown.projects.map((item) => (
                    <li key={item.id} className="flex flex-wrap items-center gap-3 rounded-xl border border-paper-200 px-3 py-2">
                      <div className="min-w-0 flex-1">
                        <p className="truncate text-sm font-medium text-ink-900">
                          <RecordText text={item.name} />
                        </p>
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
                          <span>{formatDetailTime(item.expected_close_at, locale)}</span>
                        </p>
                      </div>
                      <div className="flex flex-wrap gap-1.5">
                        <RowButton onClick={() => void records.openProject(item.id)}>打开事项详情</RowButton>
                        <RowButton onClick={() => navigateToGraphFocus(`project-${item.id}`, 1)}>查看事项图谱</RowButton>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </DetailSection>

            <DetailSection title="关联组织">
              {shown.organizations.length === 0 ? (
                <EmptyLine text="暂无关联组织。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {shown.organizations.map((item) => (
                    <li key={item.id} className="flex flex-wrap items-center gap-3 rounded-xl border border-paper-200 px-3 py-2">
                      <div className="min-w-0 flex-1">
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
                      </div>
                      <div className="flex flex-wrap gap-1.5">
                        <RowButton onClick={() => setOrganizationId(item.id)}>打开组织详情</RowButton>
                        <RowButton onClick={() => navigateToGraphFocus(`organization-${item.id}`, 1)}>图谱聚焦</RowButton>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </DetailSection>

            <DetailSection title="标签关系簇">
              {shown.relationships.length === 0 ? (
                <EmptyLine text="暂无标签内人物关系。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {shown.relationships.map((item) => (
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
                  ))}
                </ul>
              )}
            </DetailSection>
          </>
        )}
      </DetailFrame>

      <TagEditor
        open={editing}
        profile={shown}
        onClose={() => setEditing(false)}
        unavailable={error}
        onSave={saveTag}
      />
      <Modal
        open={confirming}
        title="删除标签"
        description={deleteTagQuestion(tag?.name ?? '')}
        onClose={() => {
          setConfirming(false);
          setDeleteError(null);
        }}
        maxWidthClassName="max-w-md"
        footer={
          <div className="flex justify-end gap-2">
            <button
              type="button"
              className="app-button-secondary"
              onClick={() => {
                setConfirming(false);
                setDeleteError(null);
              }}
            >
              取消
            </button>
            <button
              type="button"
              className="app-button-primary !bg-rose-600"
              disabled={deleting}
              onClick={() => void confirmDelete()}
            >
              {deleting ? '删除中' : '确认删除'}
            </button>
          </div>
        }
      >
        {deleteError !== null && <ErrorBox text={deleteError} />}
      </Modal>
      <OrganizationDetail
        organizationId={organizationId}
        open={organizationId !== null}
        onClose={() => setOrganizationId(null)}
        onRefreshGraph={() => refresh()}
      />
      <DetailRecordDialogs
        person={records.person}
        onClosePerson={() => records.setPerson(null)}
        onOpenOrganization={(id) => {
          records.setPerson(null);
          setOrganizationId(id);
        }}
        onOpenTag={(id) => {
          if (id === shownId) return;
          records.setPerson(null);
          setShownId(id);
        }}
        onRefreshPerson={async () => refresh()}
        project={records.project}
        onCloseProject={() => records.setProject(null)}
        onRefreshProject={async () => refresh()}
        projectHandlers={{
          onEdit: () => showToast('相关事项编辑会在高级模式开放。', 'info'),
          onDelete: () => showToast('相关事项管理会在高级模式开放。', 'info'),
          onAddInteraction: () => showToast('请先从人物或联系记录入口记录联系。', 'info'),
          onAddReminder: () => showToast('请先从人物或提醒入口添加提醒。', 'info'),
          onOpenOrganization: (id) => setOrganizationId(id),
          onOpenTag: (id) => {
            if (id === shownId) return;
            records.setProject(null);
            setShownId(id);
          },
        }}
        interaction={interaction}
        onCloseInteraction={() => setInteraction(null)}
        reminder={reminder}
        onCloseReminder={() => setReminder(null)}
        onSaved={(message) => {
          setInteraction(null);
          setReminder(null);
          refresh(message);
        }}
        showToast={showToast}
      />
      <Toast toast={toast} onClose={clearToast} />
    </>
  );
}
