import { useCallback, useState } from 'react';
import { isDesktopShell } from '../../../shell/bridge';
import {
  applyContactsImport,
  previewContactsImport,
  readSystemContacts,
  type ImportCandidate,
  applyImportPayload,
} from '../../../entities/person';
import type { VCardCandidate } from '../../../shell/bridge/generated/commands';
import { errorText } from '../../../shell/ui/errorText';

export interface ContactsImportHost {
  /** The people page's saving flag. */
  saving: boolean;
  setSaving: (saving: boolean) => void;
  /** The people page's success banner; null clears it. */
  setSuccess: (message: string | null) => void;
  /** Asks the people page to load its list again. */
  bumpReload: () => void;
}

/** A proposed candidate ticked, with its proposed action chosen. */
function reviewable(item: VCardCandidate, index: number): ImportCandidate {
  const defaultAction = item.default_action ?? 'create';
  return { ...item, temp_id: item.temp_id ?? `candidate-${index}`, default_action: defaultAction, selected: true, action: defaultAction };
}

export const BROWSER_PREVIEW_REFUSAL = '当前浏览器预览环境不能读取系统通讯录，请在羽笺桌面应用中使用。';

/** The contacts import's state and handlers; the people page owns them and mounts the dialog. */
export function useContactsImport(host: ContactsImportHost) {
  const { setSaving, setSuccess, bumpReload } = host;
  const [open, setOpen] = useState(false);
  const [candidates, setCandidates] = useState<ImportCandidate[]>([]);
  const [warnings, setWarnings] = useState<string[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [relationshipType, setRelationshipType] = useState('通讯录');
  const [source, setSource] = useState('通讯录导入');
  const [tags, setTags] = useState('通讯录');

  const read = useCallback(async (): Promise<void> => {
    if (!isDesktopShell()) {
      setError(BROWSER_PREVIEW_REFUSAL);
      return;
    }
    setSaving(true);
    setError(null);
    setSuccess(null);
    try {
      const contacts = await readSystemContacts();
      const preview = await previewContactsImport(contacts);
      setCandidates(preview.items.map((item, index) => reviewable(item, index)));
      setWarnings(preview.warnings);
      setSuccess(`已读取 ${preview.total} 位通讯录联系人，请审核后导入。`);
    } catch (failure: unknown) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  }, [setSaving, setSuccess]);

  const apply = useCallback(async (): Promise<void> => {
    setSaving(true);
    setError(null);
    try {
      const result = await applyContactsImport(applyImportPayload(candidates, relationshipType, source, tags));
      setWarnings(result.warnings ?? []);
      setOpen(false);
      setCandidates([]);
      bumpReload();
      setSuccess(`导入完成：新增 ${result.persons_created}，更新 ${result.persons_updated}，跳过 ${result.skipped}。`);
    } catch (failure: unknown) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  }, [candidates, relationshipType, source, tags, setSaving, setSuccess, bumpReload]);

  const change = (tempId: string, update: Partial<ImportCandidate>): void =>
    setCandidates((list) => list.map((candidate) => (candidate.temp_id === tempId ? { ...candidate, ...update } : candidate)));

  return {
    open,
    openDialog: () => setOpen(true),
    close: () => {
      setOpen(false);
      setError(null);
    },
    saving: host.saving,
    candidates,
    warnings,
    error,
    relationshipType,
    source,
    tags,
    onRelationshipTypeChange: setRelationshipType,
    onSourceChange: setSource,
    onTagsChange: setTags,
    onRead: () => void read(),
    onApply: () => void apply(),
    onSelectedChange: (tempId: string, selected: boolean) => change(tempId, { selected }),
    onActionChange: (tempId: string, action: string) => change(tempId, { action }),
    onSelectAll: () => setCandidates((list) => list.map((candidate) => ({ ...candidate, selected: true }))),
    onInvert: () => setCandidates((list) => list.map((candidate) => ({ ...candidate, selected: false }))),
  };
}

export type ContactsImportState = ReturnType<typeof useContactsImport>;
