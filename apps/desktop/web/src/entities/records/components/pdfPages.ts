// The pages of an archive's PDF as the shell draws them: the page list and one image per
// page, both read from the attachment route. The shell draws them apart from the window, in
// a helper that runs nothing of the document; the page only ever shows images.

export interface PdfPageSize {
  /** In PDF points; 0 when the document gives no usable size. */
  width: number;
  height: number;
}

export const PDF_PREVIEW_FAILED = '档案预览失败。';

/** The widths the shell draws within, in pixels. */
const MIN_WIDTH = 160;
const MAX_WIDTH = 2400;
/** Widths come in steps, so a window resized by a few pixels draws no page again. */
const WIDTH_STEP = 200;

/** A page is asked for once it comes within a quarter of a screen of the view. */
export const PDF_ASK_MARGIN = '25% 0px';
/** A page still waiting for its image gives it up once it is more than a screen away. */
export const PDF_KEEP_MARGIN = '100% 0px';

/** The page list's address beside the file's own ("/attachments/<uuid>"). */
export function pdfPageListUrl(fileSource: string): string {
  return `${fileSource}/pages`;
}

/** One page drawn `width` pixels wide. */
export function pdfPageUrl(fileSource: string, page: number, width: number): string {
  return `${fileSource}/pages/${page}?width=${width}`;
}

/** The width to draw at for a box `cssWidth` wide on a screen of `pixelRatio`. */
export function pdfDrawWidth(cssWidth: number, pixelRatio: number): number {
  const wanted = Math.ceil((Math.max(cssWidth, 1) * (pixelRatio > 0 ? pixelRatio : 1)) / WIDTH_STEP) * WIDTH_STEP;
  return Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, wanted));
}

/** Height over width of a page, kept within sane bounds so that no page takes the whole list. */
export function pdfPageRatio(size: PdfPageSize): number {
  if (!(size.width > 0) || !(size.height > 0)) return 1.294;
  return Math.min(4, Math.max(0.25, size.height / size.width));
}

function isSize(value: unknown): value is PdfPageSize {
  if (typeof value !== 'object' || value === null) return false;
  const { width, height } = value as Record<string, unknown>;
  return typeof width === 'number' && typeof height === 'number' && Number.isFinite(width) && Number.isFinite(height);
}

/**
 * The document's pages; fails with PDF_PREVIEW_FAILED when the shell could not read them. An
 * aborted read leaves the shell's queue without a helper drawn for it.
 */
export async function readPdfPages(fileSource: string, signal?: AbortSignal): Promise<PdfPageSize[]> {
  const response = await fetch(pdfPageListUrl(fileSource), { signal });
  if (!response.ok) throw new Error(PDF_PREVIEW_FAILED);
  const body: unknown = await response.json().catch(() => null);
  const pages = typeof body === 'object' && body !== null ? (body as { pages?: unknown }).pages : null;
  if (!Array.isArray(pages) || pages.length === 0 || !pages.every(isSize)) throw new Error(PDF_PREVIEW_FAILED);
  return pages.map(({ width, height }) => ({ width, height }));
}

/**
 * One page's image, drawn `width` pixels wide; fails with PDF_PREVIEW_FAILED when the shell
 * could not draw it. Aborting the read takes the page out of the shell's queue: a page that
 * left the view costs no helper.
 */
export async function readPdfPage(fileSource: string, page: number, width: number, signal: AbortSignal): Promise<Blob> {
  const response = await fetch(pdfPageUrl(fileSource, page, width), { signal });
  if (!response.ok) throw new Error(PDF_PREVIEW_FAILED);
  const image = await response.blob();
  if (image.size === 0) throw new Error(PDF_PREVIEW_FAILED);
  return image;
}
