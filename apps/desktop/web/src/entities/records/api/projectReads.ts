// The project reads of the activity records.
import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { readKey } from '../../../shell/query/domainKeys';
import { useRead } from '../../../shell/query/useRead';
import type { ProjectQuery } from './nativeShapes';
import { getProjectGraph, listProjects, listTags } from './projectsApi';

/** The projects matching a search; a search asked again is answered at once and read anew. */
export function useProjects(query: ProjectQuery) {
  return useQuery({
    queryKey: readKey('list_projects', query),
    queryFn: () => listProjects(query),
    placeholderData: keepPreviousData,
    staleTime: 0,
  });
}

// A project's profile is read by the person directory's hook, which the detail dialogs share.
export { useProjectProfile } from '../../person';

/** A project's graph while `id` names one and the drawer is open. */
export function useProjectGraph(id: number | null, open: boolean) {
  return useRead('get_project_graph', { id }, () => getProjectGraph(id ?? 0), {
    enabled: id !== null && open,
  });
}

/** The tags a project can carry, while `enabled`. */
export function useTagChoices(enabled: boolean) {
  return useRead('list_tags', { limit: 200 }, listTags, { enabled });
}
