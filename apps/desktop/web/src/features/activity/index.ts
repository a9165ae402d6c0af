// The activity screens' public face: the pages the routes mount.
export { ArchivesPage } from './pages/ArchivesPage';
export { InteractionsPage } from './pages/InteractionsPage';
export { ProjectsPage } from './pages/ProjectsPage';
export { RemindersPage } from './pages/RemindersPage';
export { TodayPage } from './pages/TodayPage';
