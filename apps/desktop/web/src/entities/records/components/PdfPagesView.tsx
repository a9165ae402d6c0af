import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { PdfPageWatch } from './pdfPageWatch';
import { PDF_PREVIEW_FAILED, pdfDrawWidth, pdfPageRatio, readPdfPage, readPdfPages, type PdfPageSize } from './pdfPages';

/** The widest the pages are shown, in CSS pixels. */
const PAGE_COLUMN_WIDTH = 900;

export interface PdfPagesViewProps {
  /** The file's address on the attachment route. */
  fileSource: string;
  /** What the pages are of: the file's name, or a fallback. */
  title: string;
  fullHeight: boolean;
}

/** A page's image on its way, and what gives it up. */
interface PageRead {
  image: Promise<Blob>;
  controller: AbortController;
}

function readPage(fileSource: string, number: number, width: number): PageRead {
  const controller = new AbortController();
  return { image: readPdfPage(fileSource, number, width, controller.signal), controller };
}

function Failed(): JSX.Element {
  return (
    <p role="alert" className="rounded-xl bg-rose-50 px-3 py-2 text-sm text-rose-700" data-testid="archive-pdf-failed">
      {PDF_PREVIEW_FAILED}
    </p>
  );
}

interface PdfPageProps {
  fileSource: string;
  title: string;
  number: number;
  size: PdfPageSize;
  width: number;
  watch: PdfPageWatch | null;
  /** This page's image, asked for before the page list came (the first page always shows). */
  early: PageRead | null;
}

/**
 * One page: its place kept at the page's shape, its image asked for as soon as it comes into
 * view and given up (the request aborted, so the shell drops it) once it is more than a
 * screen away before it came. The image is shown from an object address that goes with it.
 */
function PdfPage({ fileSource, title, number, size, width, watch, early }: PdfPageProps): JSX.Element {
  const box = useRef<HTMLDivElement>(null);
  const [image, setImage] = useState<string | null>(null);
  const [state, setState] = useState<'waiting' | 'shown' | 'failed'>('waiting');
  const earlyRead = useRef(early);

  // Observed before the first paint, and asked for from the observer itself: a page in view
  // waits for no render of its own before its request leaves.
  useLayoutEffect(() => {
    const element = box.current;
    if (element === null) return;
    let asking: PageRead | null = null;
    let settled = false;
    let live = true;
    const ask = (): void => {
      if (settled || asking !== null) return;
      const read = earlyRead.current ?? readPage(fileSource, number, width);
      earlyRead.current = null;
      asking = read;
      read.image.then(
        (drawn) => {
          if (read.controller.signal.aborted) return;
          settled = true;
          asking = null;
          const url = URL.createObjectURL(drawn);
          // Decoded before it is placed, the image shows in the first frame that has it.
          const decoded = new Image();
          if (typeof decoded.decode !== 'function') return setImage(url);
          decoded.src = url;
          const place = (shown: boolean): void => {
            if (!live) return URL.revokeObjectURL(url);
            setImage(url);
            if (shown) setState('shown');
          };
          decoded.decode().then(
            () => place(true),
            () => place(false),
          );
        },
        () => {
          if (read.controller.signal.aborted) return;
          settled = true;
          asking = null;
          setState('failed');
        },
      );
    };
    const giveUp = (): void => {
      asking?.controller.abort();
      asking = null;
    };
    // The first page, asked for with the list, is in view as the document opens: it takes its
    // image without waiting a frame for the observer to say so.
    if (earlyRead.current !== null) ask();
    if (watch === null) {
      return () => {
        live = false;
        giveUp();
      };
    }
    const unwatch = watch.watch(element, { near: ask, far: giveUp });
    return () => {
      live = false;
      unwatch();
      giveUp();
      earlyRead.current?.controller.abort();
    };
  }, [fileSource, number, width, watch]);

  useEffect(() => {
    if (image === null) return;
    return () => URL.revokeObjectURL(image);
  }, [image]);

  return (
    <div
      ref={box}
      className="relative w-full overflow-hidden rounded-lg bg-white shadow-soft"
      style={{ aspectRatio: `1 / ${pdfPageRatio(size)}` }}
      data-testid="archive-pdf-page"
      data-page={number}
      data-state={state}
    >
      {image !== null && state !== 'failed' && (
        <img
          src={image}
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
 * view; only the pages in view are asked for, so the shell draws those first. Nothing of the document runs: its scripts, links and forms never reach the window.
 */
export function PdfPagesView({ fileSource, title, fullHeight }: PdfPagesViewProps): JSX.Element {
  const [pages, setPages] = useState<PdfPageSize[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [width, setWidth] = useState<number | null>(null);
  const [early, setEarly] = useState<PageRead | null>(null);
  const [watch, setWatch] = useState<PdfPageWatch | null>(null);

  // One watch for all the pages; they come (with the list) after it.
  useLayoutEffect(() => {
    if (scroller === null) return;
    const made = new PdfPageWatch(scroller);
    setWatch(made);
    return () => made.disconnect();
  }, [scroller]);

  useLayoutEffect(() => {
    if (scroller !== null) setWidth(pdfDrawWidth(Math.min(scroller.clientWidth - 32, PAGE_COLUMN_WIDTH), window.devicePixelRatio));
  }, [scroller]);

  // The first page is in view as the document opens: it is asked for beside the list, not
  // after it.
  useEffect(() => {
    if (width === null) return;
    const list = new AbortController();
    const first = readPage(fileSource, 1, width);
    setPages(null);
    setFailed(false);
    setEarly(first);
    readPdfPages(fileSource, list.signal).then(
      (read) => !list.signal.aborted && setPages(read),
      () => {
        if (list.signal.aborted) return;
        first.controller.abort();
        setFailed(true);
      },
    );
    // A first page that never mounted (or has not yet) is given up with the document.
    first.image.catch(() => undefined);
    return () => {
      list.abort();
      first.controller.abort();
    };
  }, [fileSource, width]);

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
            <PdfPage
              key={`${fileSource} ${width} ${index}`}
              fileSource={fileSource}
              title={title}
              number={index + 1}
              size={size}
              width={width}
              watch={watch}
              early={index === 0 ? early : null}
            />
          ))}
        </div>
      )}
    </div>
  );
}
