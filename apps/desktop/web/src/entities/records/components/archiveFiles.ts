// How an archive's file reaches the person: shown in the window when the window can show it,
// else handed to the web view's download handling, which writes it to the download folder.
import { offerDownload } from '../hooks/offerDownload';

/** The file's type without parameters, in lower case. */
function essence(mimeType: string | null | undefined): string {
  return (mimeType ?? '').split(';')[0]?.trim().toLowerCase() ?? '';
}

export function isPdfFile(mimeType: string | null | undefined, fileName: string | null | undefined): boolean {
  return essence(mimeType) === 'application/pdf' || /\.pdf$/i.test(fileName ?? '');
}

/**
 * The images, audio and video the attachment route answers inline, as they are: the same list
 * as `kInline` in apps/desktop/native/src/linux/routes/attachment_route.cpp (a test holds the two
 * equal). The route hands any other such type over as a download, which a frame would show
 * as an empty page.
 */
export const INLINE_MEDIA_TYPES: readonly string[] = [
  'image/png',
  'image/jpeg',
  'image/gif',
  'image/webp',
  'image/bmp',
  'image/avif',
  'audio/mpeg',
  'audio/ogg',
  'audio/wav',
  'audio/webm',
  'video/mp4',
  'video/webm',
  'video/ogg',
];

/**
 * Whether the window shows the file itself: text and the inline media types in a frame, a PDF
 * as its drawn pages. Anything else is offered as a download.
 */
export function shownInPlace(mimeType: string | null | undefined, fileName?: string | null): boolean {
  const type = essence(mimeType);
  return type.startsWith('text/') || isPdfFile(mimeType, fileName) || INLINE_MEDIA_TYPES.includes(type);
}

/**
 * Offers a stored file for download under its own name (made safe and kept from replacing
 * another file by the native side). The file is read from the program's own address, so the
 * download is the page's own and the web view saves it.
 */
export async function downloadArchiveFile(url: string, fileName: string | null | undefined): Promise<void> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(ARCHIVE_FILE_UNREADABLE);
  offerDownload(await response.blob(), fileName !== null && fileName !== undefined && fileName !== '' ? fileName : 'attachment');
}

export const ARCHIVE_FILE_UNREADABLE = '无法读取该档案的文件。';
export const DOWNLOAD_TO_FOLDER = '下载到下载文件夹';
