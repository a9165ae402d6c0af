// The activity records' public face: the pages the routes mount and the two editors the root
// borrows for its quick-record and new-reminder dialogs.
export { ArchivesPage } from './pages/ArchivesPage';
export { InteractionsPage } from './pages/InteractionsPage';
export { ProjectsPage } from './pages/ProjectsPage';
export { RemindersPage } from './pages/RemindersPage';
export { TodayPage } from './pages/TodayPage';
export { InteractionEditorDialog } from './components/InteractionEditorDialog';
export { ReminderEditor, type ReminderEditorProps } from './components/ReminderEditor';
export type { EditorDialogProps } from './components/editorDialogProps';
export { ProjectDrawer, type ProjectDrawerProps } from './components/ProjectDrawer';
export { ProjectMiniGraph } from './components/ProjectMiniGraph';
export { ProjectPicker, type ProjectPickerProps } from './components/ProjectPicker';
