import { useMemo, useState } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { Modal } from '../../../shell/ui/Modal';
import {
  type TagPayload,
  type TagProfile,
  DEFAULT_TAG_COLOR,
  tagChanges,
  tagEditorFormOf,
  type TagEditorForm,
} from '../../person';

export interface TagEditorProps {
  open: boolean;
  profile: TagProfile | null;
  onClose: () => void;
  /** Why the record cannot be read now; the form is not saved over a record it cannot see. */
  unavailable?: string | null;
  onSave: (payload: TagPayload) => Promise<unknown>;
}

type Message = { text: string; tone: 'error' | 'info' };

function EditorBody({ profile, onClose, onSave, unavailable = null }: Omit<TagEditorProps, 'open'>): JSX.Element {
  const source = useMemo(() => (profile === null ? undefined : tagEditorFormOf(profile)), [profile]);
  const session = useEditSession<TagEditorForm>(source);
  const form = session.values;
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);

  const set = (key: keyof TagEditorForm, value: string): void => {
    setMessage(null);
    session.set(key, value);
  };

  const save = async (): Promise<void> => {
    if (!session.ready || form === undefined || unavailable !== null) return;
    if (form.name.trim() === '') {
      setMessage({ text: '标签名称不能为空。', tone: 'error' });
      return;
    }
    const changes = session.payload();
    if (changes === null || profile === null) {
      setMessage({ text: NOTHING_TO_SAVE, tone: 'info' });
      return;
    }
    setSaving(true);
    setMessage(null);
    try {
      await onSave(tagChanges(changes, profile.tag.name));
    } catch {
      setMessage({ text: '标签更新失败。', tone: 'error' });
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open
      title="编辑标签"
      onClose={onClose}
      maxWidthClassName="max-w-xl"
      footer={
        <div className="flex justify-end gap-2">
          <button type="button" className="app-button-secondary" onClick={onClose}>
            取消
          </button>
          <button type="button" className="app-button-primary" disabled={saving || !session.ready || unavailable !== null} onClick={() => void save()}>
            保存
          </button>
        </div>
      }
    >
      <div className="flex flex-col gap-3">
        {unavailable !== null && (
          <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-800">
            {unavailable}
          </p>
        )}
        {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
        {message !== null && (
          <p
            role={message.tone === 'error' ? 'alert' : 'status'}
            className={`rounded-xl border px-3 py-2 text-sm ${
              message.tone === 'error' ? 'border-rose-200 bg-rose-50 text-rose-800' : 'border-paper-200 bg-paper-50 text-ink-700'
            }`}
          >
            {message.text}
          </p>
        )}
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">名称 *</span>
          <input className="app-input" readOnly={form === undefined} value={form?.name ?? ''} onChange={(event) => set('name', event.target.value)} />
        </label>
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">颜色</span>
          <input
            type="color"
            className="h-10 w-20 cursor-pointer rounded-lg border border-paper-200 bg-white p-1"
            disabled={form === undefined}
            value={form?.color ?? DEFAULT_TAG_COLOR}
            onChange={(event) => set('color', event.target.value)}
          />
        </label>
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">描述</span>
          <textarea
            className="app-input !h-auto !py-2"
            rows={4}
            readOnly={form === undefined}
            value={form?.description ?? ''}
            onChange={(event) => set('description', event.target.value)}
          />
        </label>
      </div>
    </Modal>
  );
}

/**
 * The tag's edit dialog: it shows the tag as it is now, and a save sends the name and only the
 * fields the person edited.
 */
export function TagEditor({ open, profile, onClose, onSave, unavailable }: TagEditorProps): JSX.Element | null {
  if (!open) return null;
  return <EditorBody profile={profile} onClose={onClose} onSave={onSave} unavailable={unavailable} />;
}
