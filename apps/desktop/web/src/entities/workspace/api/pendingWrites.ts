// The writes that wait in the native queue, as the person reads them: what each is, why a
// held one cannot land, and the one question asked before a held one is given up.
import { useQuery, type UseQueryResult } from '@tanstack/react-query';
import { callCommand, type PendingOperationView, type PendingWriteField } from '../../../shell/bridge';
import { shownDate } from '../../../shell/i18n/dateText';
import { PENDING_OPERATIONS_QUERY_KEY } from '../../../shell/navigation/queryKeys';
import { getPendingOperations } from './workspaceApi';

const KIND_LABELS: Readonly<Record<string, string>> = {
  profile: '我的资料',
  organization: '组织',
  tag: '标签',
  person: '人物',
  relationship_type: '关系类型',
  interaction: '联系记录',
  project: '项目',
  relationship: '关系',
  reminder: '提醒',
  archive: '档案',
  attachment: '附件',
};

const OPERATION_LABELS: Readonly<Record<string, string>> = {
  create: '新建',
  update: '修改',
  delete: '删除',
  remove_file: '删除文件',
};

const FIELD_LABELS: Readonly<Record<string, string>> = {
  name: '名称',
  title: '标题',
  body: '正文',
  notes: '备注',
  phone: '电话',
  email: '邮箱',
  city: '城市',
};

/**
 * Fields as each kind's own form names them, where that differs from the names above: a
 * person's title is the post they hold, an archive's text its Markdown body. Null for a field
 * the program keeps for itself (how an archive was stored or parsed), which no form shows.
 */
const KIND_FIELD_LABELS: Readonly<Record<string, Readonly<Record<string, string | null>>>> = {
  person: {
    title: '职位',
    organization_id: '组织',
    tag_ids: '标签',
    birthday: '生日',
    anniversary: '纪念日',
    next_follow_up_at: '下次主动联系时间',
  },
  archive: {
    person_id: '关联人物',
    content_text: 'Markdown 正文',
    file_name: '档案文件',
    archive_type: null,
    parse_status: null,
    parse_error: null,
    parsed_summary: null,
    parsed_fields: null,
    parsed_at: null,
    applied_at: null,
    stored_path: null,
    sha256: null,
    size_bytes: null,
    mime_type: null,
  },
  interaction: {
    people: '联系对象',
    occurred_at: '联系时间',
    next_follow_up_at: '下次提醒我',
    organization_ids: '关联组织',
    project_ids: '事项',
  },
  reminder: {
    due_at: '什么时候提醒',
    person_id: '提醒谁',
    notes: '提醒内容',
    organization_id: '关联组织',
    project_id: '事项',
    interaction_id: '联系记录',
  },
  project: {
    people: '关联人物',
    organizations: '关联组织',
    tag_ids: '标签',
    start_at: '开始时间',
    expected_close_at: '预计完成 / 关闭',
  },
  relationship: { source_person_id: '人物', target_person_id: '关系对象', strength: '关系强度' },
};

/** The times every write stamps: when the record was made and last written, not the person's words. */
const STAMPS: ReadonlySet<string> = new Set(['created_at', 'updated_at']);

export const UNREADABLE_LABEL = '无法读取';
export const CONFLICT_REASON = '与其他设备的修改冲突';

/** The kind of record a queued write is for, or its stored name when the page knows no other. */
export function pendingKindLabel(view: PendingOperationView): string {
  return KIND_LABELS[view.entity_type] ?? view.entity_type;
}

/** What the write does to its record; that it cannot be read when the row cannot be. */
export function pendingOperationLabel(view: PendingOperationView): string {
  return view.operation === null ? UNREADABLE_LABEL : OPERATION_LABELS[view.operation] ?? view.operation;
}

/** The record as the list names it: its name, else its id, else that the row cannot be read. */
export function pendingRecordLabel(view: PendingOperationView): string {
  if (view.name !== null && view.name.trim() !== '') return view.name;
  return view.entity_id !== '' ? view.entity_id : UNREADABLE_LABEL;
}

/** A field the write writes, by the name the record's form gives it where it has one. */
export function pendingFieldLabel(view: PendingOperationView, field: string): string {
  return KIND_FIELD_LABELS[view.entity_type]?.[field] ?? FIELD_LABELS[field] ?? field;
}

/** The fields of a write the person is shown: none the program keeps for itself. */
export function shownWrites(view: PendingOperationView): PendingWriteField[] {
  return view.writes.filter((written) => !STAMPS.has(written.field) && KIND_FIELD_LABELS[view.entity_type]?.[written.field] !== null);
}

/** A stored time: a day, or a day with its time of day and zone. */
const STORED_TIME = /^\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?)?$/;

/** A written text as the page shows it: a time as the page shows times, any other text as it is. */
export function shownWrittenText(value: string): string {
  if (!STORED_TIME.test(value)) return value;
  return shownDate(value, value.includes('T') ? 'fullDateTime' : 'date', value);
}

/** Why a held write cannot land, in words for the person; null for one that only waits. */
export function heldReason(view: PendingOperationView): string | null {
  if (!view.held) return null;
  if (view.error !== undefined) return UNREADABLE_LABEL;
  if (view.held_code === 'conflict') return CONFLICT_REASON;
  return view.held_message ?? UNREADABLE_LABEL;
}

/** Whether a write that is not held itself waits behind a held write of its record. */
export function waitsBehindHeld(view: PendingOperationView, all: readonly PendingOperationView[]): boolean {
  return (
    !view.held &&
    all.some((other) => other.held && other.entity_type === view.entity_type && other.entity_id === view.entity_id && other.entity_id !== '')
  );
}

export function heldCount(views: readonly PendingOperationView[] | undefined): number {
  return views === undefined ? 0 : views.filter((view) => view.held).length;
}

/**
 * Asked before a held write is given up: it names what is lost. Given up, the record reads as
 * the folder has it; when the write is held because the record's file there cannot be read, that
 * is nothing to show until the file is mended, which the question says too.
 */
export function discardQuestion(view: PendingOperationView): string {
  const name = pendingRecordLabel(view);
  // Whole sentences, so that each is translated as one.
  if (view.operation !== null && view.held_code === 'corrupt_data') {
    return `丢弃「${name}」的这项写入？它不会再写入仓库，也无法恢复。在修好此记录的文件之前，此记录不会显示。`;
  }
  return `丢弃「${name}」的这项写入？它不会再写入仓库，也无法恢复。`;
}

export function heldNoticeText(count: number): string {
  return `有 ${count} 项写入被搁置，需要在设置中处理。`;
}

/** The queued writes, read again whenever the native side says the queue changed. */
export function usePendingWrites(enabled = true): UseQueryResult<PendingOperationView[]> {
  return useQuery({ queryKey: [PENDING_OPERATIONS_QUERY_KEY], queryFn: getPendingOperations, enabled, staleTime: 0 });
}

/** Gives up one held write; every screen that shows a record reads again. */
export async function discardPendingOperation(operationId: string): Promise<void> {
  await callCommand('discard_pending_operation', '/api/pending-operations/discard', { method: 'POST' }, { operationId });
}
