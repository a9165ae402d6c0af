// The writes that wait in the native queue, as the person reads them: what each is, why a
// held one cannot land, and the one question asked before a held one is given up.
import { useQuery, type UseQueryResult } from '@tanstack/react-query';
import { callCommand, type PendingOperationView } from '../../../shell/bridge';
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

/** Fields a kind's own form calls otherwise: a person's title is the post they hold. */
const KIND_FIELD_LABELS: Readonly<Record<string, Readonly<Record<string, string>>>> = {
  person: { title: '职位' },
};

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
