import { useEffect, useRef, useState } from 'react';
import { PDF_PREVIEW_FAILED, pdfDrawWidth, pdfPageRatio, pdfPageUrl, readPdfPages, type PdfPageSize } from './pdfPages';

/** The widest the pages are shown, in CSS pixels. */
const PAGE_COLUMN_WIDTH = 900;

export interface PdfPagesViewProps {
  /** The file's address on the attachment route. */
  fileSource: string;
  /** What the pages are of: the file's name, or a fallback. */
  title: string;
  fullHeight: boolean;
}

function Failed(): JSX.Element {
  return (
    <p role="alert" className="rounded-xl bg-rose-50 px-3 py-2 text-sm text-rose-700" data-testid="archive-pdf-failed">
      {PDF_PREVIEW_FAILED}
    </p>
  );
}

/** One page: its place kept at the page's shape, its image asked for once it comes near the view. */
function PdfPage({ fileSource, title, number, size, width, root }: { fileSource: string; title: string; number: number; size: PdfPageSize; width: number; root: HTMLElement | null }): JSX.Element {
  const box = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(false);
  const [state, setState] = useState<'waiting' | 'shown' | 'failed'>('waiting');

  useEffect(() => {
    const element = box.current;
    if (near || element === null) return;
    if (typeof IntersectionObserver === 'undefined') {
      setNear(true);
      return;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setNear(true);
      },
      { root, rootMargin: '400px 0px' },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [near, root]);

  return (
    <div
      ref={box}
      className="relative w-full overflow-hidden rounded-lg bg-white shadow-soft"
      style={{ aspectRatio: `1 / ${pdfPageRatio(size)}` }}
      data-testid="archive-pdf-page"
      data-page={number}
      data-state={state}
    >
      {near && state !== 'failed' && (
        <img
          src={pdfPageUrl(fileSource, number, width)}
          alt={title}
          className="block h-full w-full"
          draggable={false}
          onLoad={() => setState('shown')}
          onError={() => setState('failed')}
        />
      )}
      {state === 'failed' && (
        <div className="absolute inset-0 flex items-center justify-center p-4">
          <Failed />
        </div>
      )}
    </div>
  );
}

/**
 * A PDF's pages one below another, each drawn by the shell as an image when it scrolls into
 * view. Nothing of the document runs: its scripts, links and forms never reach the window.
 */
export function PdfPagesView({ fileSource, title, fullHeight }: PdfPagesViewProps): JSX.Element {
  const [pages, setPages] = useState<PdfPageSize[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [width, setWidth] = useState<number | null>(null);

  useEffect(() => {
    let live = true;
    setPages(null);
    setFailed(false);
    readPdfPages(fileSource).then(
      (read) => live && setPages(read),
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [fileSource]);

  useEffect(() => {
    if (scroller !== null) setWidth(pdfDrawWidth(Math.min(scroller.clientWidth - 32, PAGE_COLUMN_WIDTH), window.devicePixelRatio));
  }, [scroller]);

  return (
    <div
      ref={setScroller}
      className={`overflow-auto rounded-2xl border border-paper-200 bg-paper-100 p-4 ${fullHeight ? 'h-full' : 'h-[520px]'}`}
      data-testid="archive-pdf-pages"
      aria-label={title}
      role="document"
    >
      {failed && <Failed />}
      {!failed && pages !== null && width !== null && (
        <div className="mx-auto flex flex-col gap-4" style={{ maxWidth: PAGE_COLUMN_WIDTH }}>
          {pages.map((size, index) => (
            <PdfPage key={index} fileSource={fileSource} title={title} number={index + 1} size={size} width={width} root={scroller} />
          ))}
        </div>
      )}
    </div>
  );
}
