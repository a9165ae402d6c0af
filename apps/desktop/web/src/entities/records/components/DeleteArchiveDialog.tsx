import { Loader2 } from 'lucide-react';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { FormMessage } from '../../../shell/ui/FormMessage';

export interface DeleteArchiveDialogProps {
  /** The title of the archive asked about, or null while none is. */
  title: string | null;
  busy: boolean;
  error: string;
  onClose: () => void;
  onConfirm: () => void;
}

/** The question before an archive and its stored file are deleted; it stays until the delete ends. */
export function DeleteArchiveDialog({ title, busy, error, onClose, onConfirm }: DeleteArchiveDialogProps): JSX.Element {
  return (
    <FormDialog
      open={title !== null}
      title="删除人物资料"
      description="本地保存的附件文件也会被删除，此操作无法撤销。"
      onClose={onClose}
      maxWidthClassName="max-w-md"
      zIndexClassName="z-[65]"
      onSubmit={onConfirm}
      submitLabel="确认删除"
      busyLabel={
        <>
          <Loader2 size={14} className="animate-spin" aria-hidden="true" />
          正在删除
        </>
      }
      busy={busy}
      lockWhileBusy
      tone="danger"
      bodyClassName="space-y-3"
    >
      <p className="text-sm text-ink-700">
        <span>确定删除“</span>
        <span>{title ?? ''}</span>
        <span>”吗？</span>
      </p>
      <FormMessage text={error} />
    </FormDialog>
  );
}
