import { useEffect, useState } from 'react';
import { Modal } from '../../../shell/ui/Modal';
import type { TagPayload, TagProfile } from '../api/directoryShapes';
import { DEFAULT_TAG_COLOR, tagEditorFormOf, tagEditorPayload, type TagEditorForm } from '../hooks/directoryForms';

export interface TagEditorProps {
  open: boolean;
  profile: TagProfile | null;
  onClose: () => void;
  onSave: (payload: TagPayload) => Promise<unknown>;
  onError: (message: string) => void;
}

export function TagEditor({ open, profile, onClose, onSave, onError }: TagEditorProps): JSX.Element {
  const [form, setForm] = useState<TagEditorForm>({ name: '', color: null, description: null });
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (open && profile !== null) setForm(tagEditorFormOf(profile));
  }, [open, profile]);

  const save = async (): Promise<void> => {
    if (form.name.trim() === '') {
      onError('标签名称不能为空。');
      return;
    }
    setSaving(true);
    try {
      await onSave(tagEditorPayload(form));
    } catch {
      onError('标签更新失败。');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open={open}
      title="编辑标签"
      onClose={onClose}
      maxWidthClassName="max-w-xl"
      footer={
        <div className="flex justify-end gap-2">
          <button type="button" className="app-button-secondary" onClick={onClose}>
            取消
          </button>
          <button type="button" className="app-button-primary" disabled={saving} onClick={() => void save()}>
            保存
          </button>
        </div>
      }
    >
      <div className="flex flex-col gap-3">
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">名称 *</span>
          <input className="app-input" value={form.name} onChange={(event) => setForm({ ...form, name: event.target.value })} />
        </label>
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">颜色</span>
          <input
            type="color"
            className="h-10 w-20 cursor-pointer rounded-lg border border-paper-200 bg-white p-1"
            value={form.color ?? DEFAULT_TAG_COLOR}
            onChange={(event) => setForm({ ...form, color: event.target.value })}
          />
        </label>
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">描述</span>
          <textarea
            className="app-input !h-auto !py-2"
            rows={4}
            value={form.description ?? ''}
            onChange={(event) => setForm({ ...form, description: event.target.value })}
          />
        </label>
      </div>
    </Modal>
  );
}
