import type { ArchiveDto } from '../api/nativeShapes';

/** A row of a person profile's archives. */
export interface ArchiveRow {
  id: number;
  title: string;
  archive_type: string;
}

/** A listed archive with whatever of its record has been read. */
export type ArchiveSelection = ArchiveRow & Partial<ArchiveDto>;

/**
 * The line under an archive's title in the list: its file name (the person's own text), or
 * else what kind of archive it is (the page's text, which reads in the page's language).
 */
export function archiveKindLine(archive: ArchiveSelection): { text: string; own: boolean } {
  if (archive.file_name !== undefined && archive.file_name !== null && archive.file_name !== '') return { text: archive.file_name, own: true };
  return { text: archive.archive_type === 'file' ? '文件档案' : 'Markdown 档案', own: false };
}
