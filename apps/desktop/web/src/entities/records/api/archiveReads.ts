// The archive reads of the activity records.
import { useRead } from '../../../shell/query/useRead';
import { getArchive, listArchives, previewArchive } from './archivesApi';
import type { ArchiveQuery } from './nativeShapes';

export function useArchives(query: ArchiveQuery) {
  return useRead('list_archives', query, () => listArchives(query), { keepPrevious: true });
}

/** One archive while `id` names one. */
export function useArchive(id: number | null) {
  return useRead('get_archive', { id }, () => getArchive(id ?? 0), { enabled: id !== null });
}

/** What the preview of an archive shows, while `id` names one. */
export function useArchivePreview(id: number | null) {
  return useRead('preview_archive', { id }, () => previewArchive(id ?? 0), { enabled: id !== null });
}
