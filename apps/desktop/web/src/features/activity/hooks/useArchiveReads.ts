import { useMemo } from 'react';
import { errorText } from '../../../shell/ui/errorText';
import { useDebouncedValue } from '../../../entities/person';
import { useArchive, useArchivePreview, useArchives, type ArchiveDto } from '../../../entities/records';
import { usePeopleChoices } from '../api/todayReads';
import type { ArchiveOpenedPreview } from '../components/ArchiveOpenedDialog';
import type { PersonChoice } from '../components/ArchivePersonSelect';

const SEARCH_PAUSE_MS = 160;
const NO_ARCHIVES: ArchiveDto[] = [];

export interface ArchiveReadsInput {
  search: string;
  /** A person's number as the filter holds it; empty for everyone. */
  personFilter: string;
  selectedId: number | null;
  openedId: number | null;
}

export interface ArchiveReads {
  items: ArchiveDto[];
  people: PersonChoice[];
  /** The chosen archive once it is read, and only that one. */
  selected: ArchiveDto | null;
  /** The preview of the archive shown in full, once it is read. */
  opened: ArchiveOpenedPreview | null;
  openedTitle: string;
  /** Why the list, the chosen archive or the preview could not be read; empty when they were. */
  readError: string;
}

/** What the archives screen reads: the filtered list, the people to filter by, the chosen archive and the one opened. */
export function useArchiveReads({ search, personFilter, selectedId, openedId }: ArchiveReadsInput): ArchiveReads {
  const settledSearch = useDebouncedValue(search, SEARCH_PAUSE_MS);
  const list = useArchives({ q: settledSearch, ...(personFilter !== '' ? { person_id: Number(personFilter) } : {}), limit: 100 });
  const peopleRead = usePeopleChoices();
  const selectedRead = useArchive(selectedId);
  const openedRead = useArchivePreview(openedId);
  const items = list.data?.items ?? NO_ARCHIVES;
  const people = useMemo(() => (peopleRead.data?.items ?? []).map(({ id, name }) => ({ id, name })), [peopleRead.data]);
  const selected = selectedRead.data !== undefined && selectedRead.data.id === selectedId ? selectedRead.data : null;
  const opened = openedRead.data !== undefined && openedRead.data.archive_id === openedId ? openedRead.data : null;
  const openedTitle = items.find((archive) => archive.id === openedId)?.title ?? selected?.title ?? '';
  const readError = list.isError
    ? errorText(list.error)
    : selectedRead.isError && selected === null
      ? errorText(selectedRead.error)
      : openedRead.isError
        ? errorText(openedRead.error)
        : '';
  return { items, people, selected, opened, openedTitle, readError };
}
