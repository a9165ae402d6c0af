// The archive commands as the archive screens call them.
import { ARCHIVE_DESKTOP_UNAVAILABLE, apiRequest, callCommand, isDesktopShell } from '../../../shell/bridge';
import type {
  ApplyArchiveResult,
  ArchiveApplyPayload,
  ArchiveDto,
  ArchivePreview,
  ArchiveQuery,
  Page,
  TextArchivePayload,
  UploadArchivePayload,
} from './nativeShapes';

export function listArchives(query: ArchiveQuery): Promise<Page<ArchiveDto>> {
  return callCommand('list_archives', '/api/archives', undefined, { query: { ...query } });
}

export function getArchive(id: number): Promise<ArchiveDto> {
  return callCommand('get_archive', `/api/archives/${id}`, undefined, { id });
}

export function previewArchive(id: number): Promise<ArchivePreview> {
  return callCommand('preview_archive', `/api/archives/${id}/preview`, undefined, { id });
}

export function createTextArchive(payload: TextArchivePayload): Promise<ArchiveDto> {
  return apiRequest('/api/archives/text', { method: 'POST', body: JSON.stringify(payload) }) as Promise<ArchiveDto>;
}

export interface UploadInput {
  person_id: number;
  title?: string;
  notes?: string;
  file: File;
}

/** Why a chosen file could not be read: in the page's words, never the web view's. */
function unreadableFileText(name: string): string {
  return `无法读取所选文件「${name}」，它可能已被移动或删除。`;
}

/**
 * The file's bytes. The chooser hands over a name on the disk, read only now: a file moved or
 * deleted since it was chosen (or no longer readable) is refused in the page's words.
 */
function readBytes(file: File): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(new Error(unreadableFileText(file.name)));
    reader.readAsArrayBuffer(file);
  });
}

/** The largest file an archive takes, as the native side counts it. */
export const MAX_ATTACHMENT_BYTES = 25 * 1024 * 1024;
export const ATTACHMENT_SIZE_REFUSED = '附件必须大于 0 字节且不超过 25 MiB。';

/**
 * Reads the whole file and hands its bytes over; only the desktop shell keeps files. The size
 * is checked first: a file too large to keep is never read into the page's memory.
 */
export async function uploadArchive({ person_id, title, notes, file }: UploadInput): Promise<ArchiveDto> {
  if (!isDesktopShell()) throw new Error(ARCHIVE_DESKTOP_UNAVAILABLE);
  if (!(file.size > 0 && file.size <= MAX_ATTACHMENT_BYTES)) throw new Error(ATTACHMENT_SIZE_REFUSED);
  const bytes = await readBytes(file);
  const payload: UploadArchivePayload = {
    person_id,
    ...(title !== undefined ? { title } : {}),
    ...(notes !== undefined ? { notes } : {}),
    file_name: file.name,
    ...(file.type !== '' ? { mime_type: file.type } : {}),
    bytes: Array.from(bytes),
  };
  const saved = await callCommand('create_upload_archive', '/api/archives/upload', undefined, { payload });
  if (saved === null) throw new Error('上传档案失败。');
  return saved;
}

export function deleteArchive(id: number): Promise<unknown> {
  return apiRequest(`/api/archives/${id}`, { method: 'DELETE' });
}

export function parseArchive(id: number): Promise<ArchiveDto> {
  return apiRequest(`/api/archives/${id}/parse`, { method: 'POST' }) as Promise<ArchiveDto>;
}

export function applyArchiveToPerson(id: number, payload: ArchiveApplyPayload = {}): Promise<ApplyArchiveResult> {
  return apiRequest(`/api/archives/${id}/apply-to-person`, { method: 'POST', body: JSON.stringify(payload) }) as Promise<ApplyArchiveResult>;
}

const ATTACHMENT_PATH = /^attachments\/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/**
 * Where the page reads an archive's file: the shell's attachment route for a stored path of
 * exactly "attachments/" and a canonical UUID, nothing for any other text a record may hold.
 */
export function attachmentUrl(storedPath: string | null | undefined): string | null {
  return typeof storedPath === 'string' && ATTACHMENT_PATH.test(storedPath) ? `/${storedPath}` : null;
}
