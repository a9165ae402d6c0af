import type { ReactNode } from 'react';
import { ArchivesPage } from '../../activity/pages/ArchivesPage';
import { InteractionsPage } from '../../activity/pages/InteractionsPage';
import { ProjectsPage } from '../../activity/pages/ProjectsPage';
import { RemindersPage } from '../../activity/pages/RemindersPage';
import { TodayPage } from '../../activity/pages/TodayPage';
import { GraphPage } from '../../graph/pages/GraphPage';
import { ProfilePage } from '../../graph/pages/ProfilePage';
import { PersonsPage } from '../../people/pages/PersonsPage';
import { TagsPage } from '../../people/pages/TagsPage';
import type { RouteKey } from './routes';

/** Route key → the page the root mounts for it. */
export const ROUTE_PAGES: Readonly<Record<RouteKey, () => ReactNode>> = {
  today: () => <TodayPage />,
  profile: () => <ProfilePage />,
  persons: () => <PersonsPage />,
  tags: () => <TagsPage />,
  graph: () => <GraphPage />,
  archives: () => <ArchivesPage />,
  interactions: () => <InteractionsPage />,
  reminders: () => <RemindersPage />,
  projects: () => <ProjectsPage />,
};
