import { attachmentUrl } from '../api/archivesApi';
import type { ArchivePreview } from '../api/nativeShapes';

export interface ArchivePreviewViewProps {
  preview: ArchivePreview;
  /** The large form: frames fill the given height, and file frames show at all. */
  fullHeight?: boolean;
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

function FileFrame({ src, title, fullHeight, sandboxed }: { src: string; title: string; fullHeight: boolean; sandboxed: boolean }): JSX.Element {
  return (
    <iframe
      src={src}
      title={title}
      // The route answers every file under a sandboxing policy; a frame of something that is
      // not a PDF is sandboxed on this side as well.
      sandbox={sandboxed ? '' : undefined}
      className={`w-full rounded-2xl border border-paper-200 bg-white ${fullHeight ? 'h-full' : 'h-[520px]'}`}
      data-testid="archive-preview-frame"
    />
  );
}

/** Types the attachment route shows in place rather than handing over as a download. */
export function shownInPlace(mimeType: string | null): boolean {
  const type = (mimeType ?? '').split(';')[0]?.trim().toLowerCase() ?? '';
  return type.startsWith('text/') || type === 'application/pdf' || /^(image|audio|video)\/./.test(type);
}

export function ArchivePreviewView({ preview, fullHeight = false }: ArchivePreviewViewProps): JSX.Element {
  const fileSource = attachmentUrl(preview.file_url);
  switch (preview.preview_type) {
    case 'pdf':
      if (fileSource !== null) return <FileFrame src={fileSource} title={preview.file_name ?? 'PDF 预览'} fullHeight={fullHeight} sandboxed={false} />;
      break;
    case 'html':
    case 'markdown':
    case 'text':
      return <TextBlock content={preview.content} fullHeight={fullHeight} />;
    default:
      break;
  }
  const framed = fileSource !== null && fullHeight;
  return (
    <div className={`flex flex-col gap-3 ${fullHeight ? 'h-full' : ''}`}>
      {!(framed && shownInPlace(preview.mime_type)) && (
        <p className="rounded-2xl border border-dashed border-paper-300 px-4 py-4 text-sm text-ink-500">该格式暂不支持应用内预览。</p>
      )}
      {framed && (
        <div className="min-h-0 flex-1">
          <FileFrame src={fileSource} title={preview.file_name ?? '原文件'} fullHeight sandboxed />
        </div>
      )}
    </div>
  );
}
