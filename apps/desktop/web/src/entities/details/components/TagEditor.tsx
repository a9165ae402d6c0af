import { useMemo } from 'react';
import { TextField } from '../../../shell/ui/TextField';
import { type TagPayload, type TagProfile, DEFAULT_TAG_COLOR, tagChanges, tagEditorFormOf, type TagEditorForm } from '../../person';
import { DetailEditorDialog } from './DetailEditorDialog';
import { useDetailEditor } from './useDetailEditor';

export interface TagEditorProps {
  open: boolean;
  profile: TagProfile | null;
  onClose: () => void;
  /** Why the record cannot be read now; the form is not saved over a record it cannot see. */
  unavailable?: string | null;
  onSave: (payload: TagPayload) => Promise<unknown>;
}

function EditorBody({ profile, onClose, onSave, unavailable = null }: Omit<TagEditorProps, 'open'>): JSX.Element {
  const source = useMemo(() => (profile === null ? undefined : tagEditorFormOf(profile)), [profile]);
  const editor = useDetailEditor<TagEditorForm>({
    source,
    storedName: profile?.tag.name ?? null,
    unavailable,
    blankNameText: '标签名称不能为空。',
    failureText: '标签更新失败。',
    onSave: (changes, storedName) => onSave(tagChanges(changes, storedName)),
  });
  const form = editor.session.values;
  const loading = form === undefined;
  return (
    <DetailEditorDialog title="编辑标签" editor={editor} unavailable={unavailable} onClose={onClose} maxWidthClassName="max-w-xl">
      <TextField tight label="名称 *" readOnly={loading} value={form?.name ?? ''} onChange={(value) => editor.set('name', value)} />
      <label className="flex flex-col gap-1 text-sm">
        <span className="font-medium text-ink-700">颜色</span>
        <input
          type="color"
          className="h-10 w-20 cursor-pointer rounded-lg border border-paper-200 bg-white p-1"
          disabled={loading}
          value={form?.color ?? DEFAULT_TAG_COLOR}
          onChange={(event) => editor.set('color', event.target.value)}
        />
      </label>
      <TextField
        tight
        multiline
        rows={4}
        label="描述"
        inputClassName="!h-auto !py-2"
        readOnly={loading}
        value={form?.description ?? ''}
        onChange={(value) => editor.set('description', value)}
      />
    </DetailEditorDialog>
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
