import { FormDialog } from '../../../shell/ui/FormDialog';
import { ARCHIVE_FILE_TYPES } from '../../../entities/records';
import type { ArchiveForm } from '../hooks/useArchiveForm';
import { ArchivePersonSelect, type PersonChoice } from './ArchivePersonSelect';

export interface ArchiveFormDialogProps {
  open: boolean;
  people: readonly PersonChoice[];
  form: ArchiveForm;
  busy: boolean;
  onSubmit: () => void;
  onClose: () => void;
}

/** A file from the disk, kept as a person's archive. */
export function ArchiveUploadDialog({ open, people, form, busy, onSubmit, onClose }: ArchiveFormDialogProps): JSX.Element {
  const { values, set } = form;
  return (
    <FormDialog
      open={open}
      title="上传档案"
      onClose={onClose}
      maxWidthClassName="max-w-xl"
      onSubmit={onSubmit}
      submitLabel="上传"
      busy={busy}
      error={form.error}
      bodyClassName="space-y-3"
    >
      <ArchivePersonSelect people={people} value={values.person} onChange={(person) => set('person', person)} empty="选择关联人物" />
      <input className="app-input w-full" value={values.title} placeholder="标题，可留空使用文件名" onChange={(event) => set('title', event.target.value)} />
      <input
        type="file"
        aria-label="档案文件"
        accept={ARCHIVE_FILE_TYPES}
        className="block w-full text-sm"
        onChange={(event) => set('file', event.target.files?.[0] ?? null)}
      />
      <textarea className="app-input h-auto w-full py-2" rows={3} value={values.notes} placeholder="备注" onChange={(event) => set('notes', event.target.value)} />
    </FormDialog>
  );
}

/** A Markdown text written here, kept as a person's archive. */
export function ArchiveTextDialog({ open, people, form, busy, onSubmit, onClose }: ArchiveFormDialogProps): JSX.Element {
  const { values, set } = form;
  return (
    <FormDialog
      open={open}
      title="创建 Markdown 档案"
      onClose={onClose}
      maxWidthClassName="max-w-2xl"
      onSubmit={onSubmit}
      submitLabel="保存"
      busy={busy}
      error={form.error}
      bodyClassName="space-y-3"
    >
      <ArchivePersonSelect people={people} value={values.person} onChange={(person) => set('person', person)} empty="选择关联人物" />
      <input className="app-input w-full" value={values.title} placeholder="标题" onChange={(event) => set('title', event.target.value)} />
      <textarea
        className="app-input h-auto w-full py-2 font-mono"
        rows={12}
        value={values.text}
        placeholder="Markdown 正文"
        onChange={(event) => set('text', event.target.value)}
      />
    </FormDialog>
  );
}
