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

/** The document's pages; fails with PDF_PREVIEW_FAILED when the shell could not read them. */
export async function readPdfPages(fileSource: string): Promise<PdfPageSize[]> {
  const response = await fetch(pdfPageListUrl(fileSource));
  if (!response.ok) throw new Error(PDF_PREVIEW_FAILED);
  const body: unknown = await response.json().catch(() => null);
  const pages = typeof body === 'object' && body !== null ? (body as { pages?: unknown }).pages : null;
  if (!Array.isArray(pages) || pages.length === 0 || !pages.every(isSize)) throw new Error(PDF_PREVIEW_FAILED);
  return pages.map(({ width, height }) => ({ width, height }));
}
