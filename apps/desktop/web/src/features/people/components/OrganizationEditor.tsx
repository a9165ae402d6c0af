import { useEffect, useState } from 'react';
import { Modal } from '../../../shell/ui/Modal';
import type { OrganizationPayload, OrganizationProfile } from '../api/directoryShapes';
import { organizationEditorPayload, organizationFormOf, type OrganizationForm } from '../hooks/directoryForms';

export interface OrganizationEditorProps {
  open: boolean;
  profile: OrganizationProfile | null;
  onClose: () => void;
  onSave: (payload: OrganizationPayload) => Promise<unknown>;
  onError: (message: string) => void;
}

type TextKey = Exclude<keyof OrganizationForm, 'name' | 'notes'>;

const FIELDS: ReadonlyArray<readonly [TextKey, string]> = [
  ['type', '类型'],
  ['industry', '行业'],
  ['region', '地区'],
  ['address', '地址'],
  ['website', '网站'],
];

const EMPTY: OrganizationForm = { name: '', type: null, industry: null, region: null, address: null, website: null, notes: null };

export function OrganizationEditor({ open, profile, onClose, onSave, onError }: OrganizationEditorProps): JSX.Element {
  const [form, setForm] = useState<OrganizationForm>(EMPTY);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (open && profile !== null) setForm(organizationFormOf(profile));
  }, [open, profile]);

  const save = async (): Promise<void> => {
    if (form.name.trim() === '') {
      onError('组织名称不能为空。');
      return;
    }
    setSaving(true);
    try {
      await onSave(organizationEditorPayload(form));
    } catch {
      onError('组织更新失败。');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open={open}
      title="编辑组织"
      onClose={onClose}
      maxWidthClassName="max-w-2xl"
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
      <div className="grid gap-3 sm:grid-cols-2">
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">名称 *</span>
          <input className="app-input" value={form.name} onChange={(event) => setForm({ ...form, name: event.target.value })} />
        </label>
        {FIELDS.map(([key, label]) => (
          <label key={key} className="flex flex-col gap-1 text-sm">
            <span className="font-medium text-ink-700">{label}</span>
            <input className="app-input" value={form[key] ?? ''} onChange={(event) => setForm({ ...form, [key]: event.target.value })} />
          </label>
        ))}
        <label className="flex flex-col gap-1 text-sm sm:col-span-2">
          <span className="font-medium text-ink-700">备注</span>
          <textarea className="app-input !h-auto !py-2" rows={4} value={form.notes ?? ''} onChange={(event) => setForm({ ...form, notes: event.target.value })} />
        </label>
      </div>
    </Modal>
  );
}
