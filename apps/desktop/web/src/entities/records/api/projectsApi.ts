// The project commands as the project screens call them: reads by name, writes by path.
import { apiRequest, callCommand } from '../../../shell/bridge';
import type {
  Page,
  PersonView,
  ProjectGraph,
  ProjectPayload,
  ProjectProfile,
  ProjectQuery,
  ProjectView,
  TagView,
} from './nativeShapes';

export function listProjects(query: ProjectQuery): Promise<Page<ProjectView>> {
  return callCommand('list_projects', '/api/projects', undefined, { query: { ...query } });
}

export function getProjectProfile(id: number): Promise<ProjectProfile> {
  return callCommand('get_project_profile', `/api/projects/${id}/profile`, undefined, { id });
}

export function getProjectGraph(id: number): Promise<ProjectGraph> {
  return callCommand('get_project_graph', `/api/projects/${id}/graph`, undefined, { id });
}

export function createProject(payload: ProjectPayload): Promise<ProjectView> {
  return apiRequest('/api/projects', { method: 'POST', body: JSON.stringify(payload) }) as Promise<ProjectView>;
}

export function updateProject(id: number, payload: ProjectPayload): Promise<ProjectView> {
  return apiRequest(`/api/projects/${id}`, { method: 'PUT', body: JSON.stringify(payload) }) as Promise<ProjectView>;
}

export function deleteProject(id: number): Promise<unknown> {
  return apiRequest(`/api/projects/${id}`, { method: 'DELETE' });
}

export function listTags(): Promise<Page<TagView>> {
  return callCommand('list_tags', '/api/tags', undefined, { query: { limit: 200 } });
}

export function getPersonView(id: number): Promise<PersonView> {
  return callCommand('get_person', `/api/persons/${id}`, undefined, { id });
}
