import { useMemo, useState } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { Modal } from '../../../shell/ui/Modal';
import {
  type OrganizationChanges,
  type OrganizationProfile,
  organizationChanges,
  organizationFormOf,
  type OrganizationForm,
} from '../../person';

export interface OrganizationEditorProps {
  open: boolean;
  profile: OrganizationProfile | null;
  onClose: () => void;
  /** Why the record cannot be read now; the form is not saved over a record it cannot see. */
  unavailable?: string | null;
  onSave: (payload: OrganizationChanges) => Promise<unknown>;
}

type TextKey = Exclude<keyof OrganizationForm, 'name' | 'notes'>;

const FIELDS: ReadonlyArray<readonly [TextKey, string]> = [
  ['type', '类型'],
  ['industry', '行业'],
  ['region', '地区'],
  ['address', '地址'],
  ['website', '网站'],
];

type Message = { text: string; tone: 'error' | 'info' };

/** The organization's fields as the profile holds them now; the dialog mounts per opening. */
function EditorBody({ profile, onClose, onSave, unavailable = null }: Omit<OrganizationEditorProps, 'open'>): JSX.Element {
  const source = useMemo(() => (profile === null ? undefined : organizationFormOf(profile)), [profile]);
  const session = useEditSession<OrganizationForm>(source);
  const form = session.values;
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);

  const set = (key: keyof OrganizationForm, value: string): void => {
    setMessage(null);
    session.set(key, value);
  };

  const save = async (): Promise<void> => {
    if (!session.ready || form === undefined || unavailable !== null) return;
    if (form.name.trim() === '') {
      setMessage({ text: '组织名称不能为空。', tone: 'error' });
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
      await onSave(organizationChanges(changes, profile.organization.name));
    } catch {
      setMessage({ text: '组织更新失败。', tone: 'error' });
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open
      title="编辑组织"
      onClose={onClose}
      maxWidthClassName="max-w-2xl"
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
        <div className="grid gap-3 sm:grid-cols-2">
          <label className="flex flex-col gap-1 text-sm">
            <span className="font-medium text-ink-700">名称 *</span>
            <input className="app-input" readOnly={form === undefined} value={form?.name ?? ''} onChange={(event) => set('name', event.target.value)} />
          </label>
          {FIELDS.map(([key, label]) => (
            <label key={key} className="flex flex-col gap-1 text-sm">
              <span className="font-medium text-ink-700">{label}</span>
              <input className="app-input" readOnly={form === undefined} value={form?.[key] ?? ''} onChange={(event) => set(key, event.target.value)} />
            </label>
          ))}
          <label className="flex flex-col gap-1 text-sm sm:col-span-2">
            <span className="font-medium text-ink-700">备注</span>
            <textarea
              className="app-input !h-auto !py-2"
              rows={4}
              readOnly={form === undefined}
              value={form?.notes ?? ''}
              onChange={(event) => set('notes', event.target.value)}
            />
          </label>
        </div>
      </div>
    </Modal>
  );
}

/**
 * The organization's edit dialog. It shows the profile as it is now, and a save sends the name
 * and only the fields the person edited, so a field another program changed meanwhile stays.
 */
export function OrganizationEditor({ open, profile, onClose, onSave, unavailable }: OrganizationEditorProps): JSX.Element | null {
  if (!open) return null;
  return <EditorBody profile={profile} onClose={onClose} onSave={onSave} unavailable={unavailable} />;
}
