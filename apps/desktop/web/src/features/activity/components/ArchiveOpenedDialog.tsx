import { Modal } from '../../../shell/ui/Modal';
import { showBidiControls } from '../../../shell/ui/bidi';
import { ArchivePreviewView } from '../../../entities/records';

export type ArchiveOpenedPreview = Parameters<typeof ArchivePreviewView>[0]['preview'];

export interface ArchiveOpenedDialogProps {
  /** The preview to show; none keeps the dialog closed. */
  preview: ArchiveOpenedPreview | null;
  title: string;
  onClose: () => void;
  onDownload: (preview: ArchiveOpenedPreview) => void;
}

/** An archive's file shown in full, as large as the window allows. */
export function ArchiveOpenedDialog({ preview, title, onClose, onDownload }: ArchiveOpenedDialogProps): JSX.Element {
  return (
    <Modal
      open={preview !== null}
      title={showBidiControls(title) || '资料预览'}
      description={preview?.file_name != null ? showBidiControls(preview.file_name) : '应用内完整预览'}
      onClose={onClose}
      maxWidthClassName="max-w-[min(1180px,calc(100vw-32px))]"
    >
      <div style={{ height: 'max(520px, calc(100vh - 180px))' }} data-testid="archive-opened">
        {preview !== null && <ArchivePreviewView preview={preview} fullHeight onDownload={() => onDownload(preview)} />}
      </div>
    </Modal>
  );
}
