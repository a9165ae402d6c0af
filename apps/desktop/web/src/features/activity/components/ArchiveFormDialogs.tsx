import type { ReactNode } from 'react';
import { FileField } from '../../../shell/ui/FileField';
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

interface ArchiveDialogFrameProps extends ArchiveFormDialogProps {
  title: string;
  submitLabel: string;
  maxWidthClassName: string;
  titlePlaceholder: string;
  children: ReactNode;
}

function ArchiveDialogFrame({ open, people, form, busy, onSubmit, onClose, title, submitLabel, maxWidthClassName, titlePlaceholder, children }: ArchiveDialogFrameProps): JSX.Element {
  return (
    <FormDialog
      open={open}
      title={title}
      onClose={onClose}
      unsaved={[form.values.title, form.values.notes, form.values.text].some((text) => text !== '')}
      maxWidthClassName={maxWidthClassName}
      onSubmit={onSubmit}
      submitLabel={submitLabel}
      busy={busy}
      error={form.error}
      bodyClassName="space-y-3"
    >
      <ArchivePersonSelect people={people} value={form.values.person} onChange={(person) => form.set('person', person)} empty="选择关联人物" />
      <input className="app-input w-full" value={form.values.title} placeholder={titlePlaceholder} onChange={(event) => form.set('title', event.target.value)} />
      {children}
    </FormDialog>
  );
}

/** A file from the disk, kept as a person's archive. */
export function ArchiveUploadDialog(props: ArchiveFormDialogProps): JSX.Element {
  const { values, set } = props.form;
  return (
    <ArchiveDialogFrame {...props} title="上传档案" submitLabel="上传" maxWidthClassName="max-w-xl" titlePlaceholder="标题，可留空使用文件名">
      <FileField label="档案文件" accept={ARCHIVE_FILE_TYPES} file={values.file} onChange={(file) => set('file', file)} />
      <textarea className="app-input h-auto w-full py-2" rows={3} value={values.notes} placeholder="备注" onChange={(event) => set('notes', event.target.value)} />
    </ArchiveDialogFrame>
  );
}

/** A Markdown text written here, kept as a person's archive. */
export function ArchiveTextDialog(props: ArchiveFormDialogProps): JSX.Element {
  const { values, set } = props.form;
  return (
    <ArchiveDialogFrame {...props} title="创建 Markdown 档案" submitLabel="保存" maxWidthClassName="max-w-2xl" titlePlaceholder="标题">
      <textarea
        className="app-input h-auto w-full py-2 font-mono"
        rows={12}
        value={values.text}
        placeholder="Markdown 正文"
        onChange={(event) => set('text', event.target.value)}
      />
    </ArchiveDialogFrame>
  );
}
