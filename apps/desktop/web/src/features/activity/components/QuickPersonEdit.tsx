import { useEffect, useMemo, useState } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { mayCloseEditor } from '../../../shell/forms/unsavedClose';
import { useUnsavedEditor } from '../../../shell/forms/unsavedEditors';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { Modal } from '../../../shell/ui/Modal';
import { showBidiControls } from '../../../shell/ui/bidi';
import { errorText } from '../../../shell/ui/errorText';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { TextField } from '../../../shell/ui/TextField';
import { type PersonPayload, type PersonView, usePerson, updatePerson, Spinner } from '../../../entities/records';
import { openAddress } from '../../../shell/navigation/openAddress';

export interface QuickPersonEditProps {
  personId: number | null;
  onClose: () => void;
  onSaved: () => void;
}

interface Fields {
  name: string;
  title: string;
  phone: string;
  email: string;
  city: string;
  notes: string;
}

const CLEARABLE = ['title', 'phone', 'email', 'city', 'notes'] as const;

/** The fields as the form shows them, from the person's record. */
export function quickEditFields(person: PersonView): Fields {
  return {
    name: person.name,
    title: person.title ?? '',
    phone: person.phone ?? '',
    email: person.email ?? '',
    city: person.city ?? '',
    notes: person.notes ?? '',
  };
}

/**
 * The update a quick edit sends. The update keeps every field it is not given, so only the
 * name (required) and the fields the person changed go out: trimmed, an emptied one cleared.
 * What the form does not show (social accounts, avatar, …) is never sent, so a change made
 * to it elsewhere while the form was open stays. Null when nothing was changed.
 */
export function quickEditPayload(edited: Partial<Fields> | null): PersonPayload | null {
  if (edited === null) return null;
  const value = (text: string): string | null => (text.trim() === '' ? null : text.trim());
  const payload: PersonPayload = { name: (edited.name ?? '').trim() };
  const cleared: string[] = [];
  for (const key of CLEARABLE) {
    const text = edited[key];
    if (text === undefined) continue;
    payload[key] = value(text);
    if (value(text) === null) cleared.push(key);
  }
  if (cleared.length > 0) payload.clear_fields = cleared;
  return payload;
}

const LABELS: ReadonlyArray<[keyof Fields, string]> = [
  ['name', '姓名'],
  ['title', '身份/职位'],
  ['phone', '手机'],
  ['email', '邮箱'],
  ['city', '城市'],
  ['notes', '备注'],
];

export function QuickPersonEdit({ personId, onClose, onSaved }: QuickPersonEditProps): JSX.Element {
  const read = usePerson(personId);
  const person = read.data !== undefined && read.data.id === personId ? read.data : undefined;
  const source = useMemo(() => (person === undefined ? undefined : quickEditFields(person)), [person]);
  const [unsaved, setUnsaved] = useState(false);
  useUnsavedEditor(personId !== null && unsaved);
  const close = (): void => {
    if (mayCloseEditor(unsaved)) onClose();
  };
  return (
    <Modal
      open={personId !== null}
      title={`编辑 · ${showBidiControls(person?.name ?? '人物')}`}
      onClose={close}
      maxWidthClassName="max-w-lg"
    >
      {personId !== null && (
        <QuickPersonForm
          key={personId}
          personId={personId}
          source={source}
          loading={read.isPending}
          failed={read.isError && person === undefined}
          onRetry={() => void read.refetch()}
          onEdited={setUnsaved}
          onClose={close}
          onLeave={onClose}
          onSaved={onSaved}
        />
      )}
    </Modal>
  );
}

interface QuickPersonFormProps {
  personId: number;
  source: Fields | undefined;
  loading: boolean;
  failed: boolean;
  onRetry: () => void;
  /** Whether the form holds typed text not yet saved; the dialog asks before it lets that go. */
  onEdited: (unsaved: boolean) => void;
  /** Asks first when typed text would be lost. */
  onClose: () => void;
  /** Closes without asking: the caller asked already. */
  onLeave: () => void;
  onSaved: () => void;
}

function QuickPersonForm({ personId, source, loading, failed, onRetry, onEdited, onClose, onLeave, onSaved }: QuickPersonFormProps): JSX.Element {
  const session = useEditSession<Fields>(source);
  const unsaved = session.edited.length > 0;
  useEffect(() => {
    onEdited(unsaved);
  }, [onEdited, unsaved]);
  useEffect(() => () => onEdited(false), [onEdited]);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const fields = session.values;

  const save = async (): Promise<void> => {
    if (fields === undefined) return;
    if (fields.name.trim() === '') {
      setError('姓名不能为空');
      return;
    }
    const payload = quickEditPayload(session.payload(['name']));
    if (payload === null) {
      setError(NOTHING_TO_SAVE);
      return;
    }
    setSaving(true);
    setError('');
    try {
      await updatePerson(personId, payload);
      session.settle(fields);
      onSaved();
    } catch (failure: unknown) {
      setError(errorText(failure, '保存失败'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="space-y-3">
      <FormMessage text={error} />
      {failed && (
        <div className="flex items-center justify-between gap-2">
          <FormMessage text="加载人物信息失败" />
          <button type="button" className="app-button-secondary" onClick={onRetry}>
            重试
          </button>
        </div>
      )}
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      {loading || fields === undefined ? (
        !failed && <Spinner label="加载中" />
      ) : (
        <>
          <div className="rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
            <p className="font-medium">此处仅支持编辑基础信息</p>
            <p className="mt-1 text-xs">如需编辑头像、关系类型、社交账号、重要性等详细信息，请到相识模块进行完整编辑。</p>
            <button
              type="button"
              className="app-button-ghost mt-1 !h-7 !px-2 text-xs"
              onClick={() => {
                if (!mayCloseEditor(unsaved)) return;
                onLeave();
                openAddress(`/persons?person=${String(personId)}`);
              }}
            >
              前往相识编辑完整信息
            </button>
          </div>
          {LABELS.map(([key, label]) => (
            <TextField
              key={key}
              tight
              label={label}
              multiline={key === 'notes'}
              inputClassName={key === 'notes' ? 'min-h-16' : undefined}
              value={fields[key]}
              onChange={(value) => session.set(key, value)}
            />
          ))}
        </>
      )}
      <div className="flex justify-end gap-2 pt-2">
        <button type="button" className="app-button-secondary" onClick={onClose}>
          取消
        </button>
        <button type="button" className="app-button-primary" disabled={saving || !session.ready} onClick={() => void save()}>
          {saving ? '保存中…' : '保存'}
        </button>
      </div>
    </div>
  );
}
