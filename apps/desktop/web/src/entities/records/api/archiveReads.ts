// The archive reads of the activity records.
import { useRead } from '../../../shell/query/useRead';
import { getArchive, listArchives, previewArchive } from './archivesApi';
import type { ArchiveQuery } from './nativeShapes';
import { READ_KINDS } from './readKinds';

export function useArchives(query: ArchiveQuery) {
  return useRead('list_archives', query, READ_KINDS.list_archives, () => listArchives(query), { keepPrevious: true });
}

/** One archive while `id` names one. */
export function useArchive(id: number | null) {
  return useRead('get_archive', { id }, READ_KINDS.get_archive, () => getArchive(id ?? 0), { enabled: id !== null });
}

/** What the preview of an archive shows, while `id` names one. */
export function useArchivePreview(id: number | null) {
  return useRead('preview_archive', { id }, READ_KINDS.preview_archive, () => previewArchive(id ?? 0), { enabled: id !== null });
}
