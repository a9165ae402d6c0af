import { useMemo } from 'react';
import { TextField } from '../../../shell/ui/TextField';
import { type OrganizationChanges, type OrganizationProfile, organizationChanges, organizationFormOf, type OrganizationForm } from '../../person';
import { DetailEditorDialog } from './DetailEditorDialog';
import { useDetailEditor } from './useDetailEditor';

export interface OrganizationEditorProps {
  open: boolean;
  profile: OrganizationProfile | null;
  onClose: () => void;
  /** Why the record cannot be read now; the form is not saved over a record it cannot see. */
  unavailable?: string | null;
  onSave: (payload: OrganizationChanges) => Promise<unknown>;
}

type TextKey = Exclude<keyof OrganizationForm, 'notes'>;

const FIELDS: ReadonlyArray<readonly [TextKey, string]> = [
  ['name', '名称 *'],
  ['type', '类型'],
  ['industry', '行业'],
  ['region', '地区'],
  ['address', '地址'],
  ['website', '网站'],
];

/** The organization's fields as the profile holds them now; the dialog mounts per opening. */
function EditorBody({ profile, onClose, onSave, unavailable = null }: Omit<OrganizationEditorProps, 'open'>): JSX.Element {
  const source = useMemo(() => (profile === null ? undefined : organizationFormOf(profile)), [profile]);
  const editor = useDetailEditor<OrganizationForm>({
    source,
    storedName: profile?.organization.name ?? null,
    unavailable,
    blankNameText: '组织名称不能为空。',
    failureText: '组织更新失败。',
    onSave: (changes, storedName) => onSave(organizationChanges(changes, storedName)),
  });
  const form = editor.session.values;
  return (
    <DetailEditorDialog title="编辑组织" editor={editor} unavailable={unavailable} onClose={onClose} maxWidthClassName="max-w-2xl">
      <div className="grid gap-3 sm:grid-cols-2">
        {FIELDS.map(([key, label]) => (
          <TextField key={key} tight label={label} readOnly={form === undefined} value={form?.[key] ?? ''} onChange={(value) => editor.set(key, value)} />
        ))}
        <TextField
          tight
          multiline
          rows={4}
          label="备注"
          className="sm:col-span-2"
          inputClassName="!h-auto !py-2"
          readOnly={form === undefined}
          value={form?.notes ?? ''}
          onChange={(value) => editor.set('notes', value)}
        />
      </div>
    </DetailEditorDialog>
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
