// The activity records' public face: the pages the routes mount and the two editors the root
// borrows for its quick-record and new-reminder dialogs.
export { ArchivesPage } from './pages/ArchivesPage';
export { InteractionsPage } from './pages/InteractionsPage';
export { ProjectsPage } from './pages/ProjectsPage';
export { RemindersPage } from './pages/RemindersPage';
export { TodayPage } from './pages/TodayPage';
export { InteractionEditor, type InteractionEditorProps } from './components/InteractionEditor';
export { ReminderEditor, type ReminderEditorProps } from './components/ReminderEditor';
export { ProjectDrawer, type ProjectDrawerProps } from './components/ProjectDrawer';
export { ProjectMiniGraph } from './components/ProjectMiniGraph';
export { ProjectPicker, type ProjectPickerProps } from './components/ProjectPicker';
export { PersonArchivePanel, type PersonArchivePanelProps } from './components/PersonArchivePanel';
export { projectStatusLabel } from './components/projectLabels';
