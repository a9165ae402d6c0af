// The reads of the graph screen, one hook per command, each keyed by the record
// kinds its answer is made of so that a change to any of them refreshes the screens showing it.
import type { UseQueryResult } from '@tanstack/react-query';
import type { OwnerProfile, PersonProfile, ProjectProfile } from '../../../shell/bridge/generated/commands';
import { useRead } from '../../../shell/query/useRead';
import { getPersonProfile } from '../../../entities/person';
import { getEgoGraph, getGraph, getOwnerProfile, getProjectProfile, listGraphTags } from './graphApi';
import type { GraphData, TagOption } from './graphTypes';

export interface EgoRequest {
  nodeId: string;
  depth: 1 | 2;
}

/** The whole graph; read only while `enabled` (the ego view reads its own). */
export function useGraph(enabled = true): UseQueryResult<GraphData, Error> {
  return useRead('get_graph', null, getGraph, { enabled });
}

/** The neighbourhood of one node; nothing is read without a request. */
export function useEgoGraph(request: EgoRequest | null): UseQueryResult<GraphData, Error> {
  const args = request === null ? null : { nodeId: request.nodeId, depth: request.depth };
  return useRead('get_ego_graph', args, () => getEgoGraph(args?.nodeId ?? '', args?.depth ?? 1), {
    enabled: request !== null,
  });
}

const TAG_QUERY = { query: { limit: 300 } };

/** The tags offered by the graph's tag filter. */
export function useGraphTags(): UseQueryResult<TagOption[], Error> {
  return useRead('list_tags', TAG_QUERY, listGraphTags);
}

/** A person node's profile, for its card. */
export function useGraphPersonProfile(id: number): UseQueryResult<PersonProfile, Error> {
  return useRead('get_person_profile', { id }, () => getPersonProfile(id));
}

/** A project node's profile; read only while `enabled`. */
export function useGraphProjectProfile(id: number, enabled = true): UseQueryResult<ProjectProfile, Error> {
  return useRead('get_project_profile', { id }, () => getProjectProfile(id), { enabled });
}

/** The owner's profile; read only while `enabled`. */
export function useGraphOwnerProfile(enabled = true): UseQueryResult<OwnerProfile, Error> {
  return useRead('get_owner_profile', {}, getOwnerProfile, { enabled });
}
