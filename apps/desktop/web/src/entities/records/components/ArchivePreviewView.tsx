import { attachmentUrl } from '../api/archivesApi';
import type { ArchivePreview } from '../api/nativeShapes';
import { showBidiControls } from '../../../shell/ui/bidi';
import { DOWNLOAD_TO_FOLDER, isPdfFile, shownInPlace } from './archiveFiles';
import { PdfPagesView } from './PdfPagesView';

export interface ArchivePreviewViewProps {
  preview: ArchivePreview;
  /** The large form: frames fill the given height, and file frames show at all. */
  fullHeight?: boolean;
  /** Hands the file to the download folder; offered for what the window cannot show. */
  onDownload?: () => void;
}

function TextBlock({ content, fullHeight }: { content: string | null; fullHeight: boolean }): JSX.Element {
  if (content === null || content === '') return <p className="text-sm text-ink-500">暂无内容。</p>;
  // Whatever the archive holds is shown as text: nothing in it is ever read as markup.
  return (
    <pre
      className={`overflow-auto whitespace-pre-wrap break-words rounded-2xl bg-paper-100 p-4 font-mono text-sm text-ink-800 ${
        fullHeight ? 'h-full' : 'min-h-[280px]'
      }`}
      data-testid="archive-preview-text"
    >
      {content}
    </pre>
  );
}

function FileFrame({ src, title, fullHeight }: { src: string; title: string; fullHeight: boolean }): JSX.Element {
  return (
    <iframe
      src={src}
      title={showBidiControls(title)}
      // The route answers every file under a sandboxing policy; the frame is sandboxed on this
      // side as well, with nothing allowed: no script, no navigation of the window, no popup.
      sandbox=""
      className={`w-full rounded-2xl border border-paper-200 bg-white ${fullHeight ? 'h-full' : 'h-[520px]'}`}
      data-testid="archive-preview-frame"
    />
  );
}

function DownloadButton({ onDownload }: { onDownload: () => void }): JSX.Element {
  return (
    <button type="button" className="app-button-secondary !h-8 text-xs" onClick={onDownload}>
      {DOWNLOAD_TO_FOLDER}
    </button>
  );
}

export function ArchivePreviewView({ preview, fullHeight = false, onDownload }: ArchivePreviewViewProps): JSX.Element {
  const fileSource = attachmentUrl(preview.file_url);
  switch (preview.preview_type) {
    case 'html':
    case 'markdown':
    case 'text':
      return <TextBlock content={preview.content} fullHeight={fullHeight} />;
    default:
      break;
  }
  // An uploaded PDF shows its pages as images the shell draws; the web view's own PDF viewer,
  // which would run the document's scripts, is never reached.
  // Its pages are only pictures: to print it, search it or open it elsewhere, the file itself
  // goes to the download folder.
  if (fileSource !== null && (preview.preview_type === 'pdf' || isPdfFile(preview.mime_type, preview.file_name))) {
    const pages = <PdfPagesView fileSource={fileSource} title={showBidiControls(preview.file_name ?? 'PDF 预览')} fullHeight={fullHeight} />;
    if (onDownload === undefined) return pages;
    return (
      <div className={`flex flex-col gap-3 ${fullHeight ? 'h-full' : ''}`}>
        <div className="flex justify-end">
          <DownloadButton onDownload={onDownload} />
        </div>
        {fullHeight ? <div className="min-h-0 flex-1">{pages}</div> : pages}
      </div>
    );
  }
  const inPlace = fileSource !== null && shownInPlace(preview.mime_type, preview.file_name);
  const framed = inPlace && fullHeight;
  return (
    <div className={`flex flex-col gap-3 ${fullHeight ? 'h-full' : ''}`}>
      {!framed && (
        <div className="flex flex-wrap items-center gap-3 rounded-2xl border border-dashed border-paper-300 px-4 py-4 text-sm text-ink-500">
          <span>{inPlace ? '「大屏」在应用内显示该文件。' : '该格式无法在应用内显示，可下载到下载文件夹后用其他程序打开。'}</span>
          {fileSource !== null && onDownload !== undefined && <DownloadButton onDownload={onDownload} />}
        </div>
      )}
      {framed && (
        <div className="min-h-0 flex-1">
          <FileFrame src={fileSource} title={preview.file_name ?? '原文件'} fullHeight />
        </div>
      )}
    </div>
  );
}
