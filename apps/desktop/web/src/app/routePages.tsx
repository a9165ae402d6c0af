import type { ReactNode } from 'react';
import { ArchivesPage, InteractionsPage, ProjectsPage, RemindersPage, TodayPage } from '../features/activity';
import { GraphPage } from '../features/graph';
import { OwnerProfilePage, PersonsPage, TagsPage } from '../features/people';
import type { RouteKey } from '../shell/navigation/routeKeys';

/** Route key → the page the root mounts for it. */
export const ROUTE_PAGES: Readonly<Record<RouteKey, () => ReactNode>> = {
  today: () => <TodayPage />,
  profile: () => <OwnerProfilePage />,
  persons: () => <PersonsPage />,
  tags: () => <TagsPage />,
  graph: () => <GraphPage />,
  archives: () => <ArchivesPage />,
  interactions: () => <InteractionsPage />,
  reminders: () => <RemindersPage />,
  projects: () => <ProjectsPage />,
};
