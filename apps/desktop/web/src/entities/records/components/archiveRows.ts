import type { ArchiveDto } from '../api/nativeShapes';

/** A row of a person profile's archives. */
export interface ArchiveRow {
  id: number;
  title: string;
  archive_type: string;
}

/** A listed archive with whatever of its record has been read. */
export type ArchiveSelection = ArchiveRow & Partial<ArchiveDto>;

/** The line under an archive's title in the list: its file name, or what kind it is. */
export function archiveKindText(archive: ArchiveSelection): string {
  if (archive.file_name !== undefined && archive.file_name !== null && archive.file_name !== '') return archive.file_name;
  return archive.archive_type === 'file' ? '文件档案' : 'Markdown 档案';
}
