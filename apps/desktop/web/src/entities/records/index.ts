// The activity records other layers build on: the interactions, reminders, projects and archives,
// their commands and reads, the editors that write them, and the pieces those editors share.
export type {
  ImportantDate,
  InteractionQuery,
  InteractionView,
  PersonPayload,
  PersonSummary,
  PersonView,
  ReminderView,
  TodayOverview,
} from './api/activityTypes';
export type {
  ArchiveDto,
  ProjectGraph,
  ProjectGraphNode,
  ProjectPayload,
  ProjectProfile,
  ProjectReminderItem,
  ProjectView,
  TagView,
} from './api/nativeShapes';
export { useArchive, useArchivePreview, useArchives } from './api/archiveReads';
export { usePeopleById, usePerson, usePersonProfile } from './api/personReads';
export { useProjectGraph, useProjectProfile, useProjects, useTagChoices } from './api/projectReads';
export { applyArchiveToPerson, attachmentUrl, createTextArchive, deleteArchive, parseArchive, uploadArchive } from './api/archivesApi';
export { deleteInteraction, listInteractions } from './api/interactionsApi';
export { createProject, deleteProject, getProjectProfile, updateProject } from './api/projectsApi';
export { completeReminder, deleteReminder, ignoreReminder, listReminders, snoozeReminder } from './api/remindersApi';
export { getTodayOverview, listPeople, updatePerson } from './api/todayApi';
export { InteractionEditor, type InteractionEditorProps } from './components/InteractionEditor';
export { ReminderEditor, type ReminderEditorProps } from './components/ReminderEditor';
export { ProjectPicker, toggledProjectSelection, type ProjectPickerProps } from './components/ProjectPicker';
export { ARCHIVE_FILE_TYPES, PersonArchivePanel, type PersonArchivePanelProps } from './components/PersonArchivePanel';
export { ArchivePreviewView } from './components/ArchivePreviewView';
export { ApplyReport } from './components/ApplyReport';
export { SavedDownloadNotice, useSavedDownload } from './components/SavedDownloadNotice';
export { downloadArchiveFile, shownInPlace } from './components/archiveFiles';
export { formatFileSize, parsedFieldLabel, parsedFieldText, parseStatusLabel } from './components/archiveTexts';
export { ErrorBox, Spinner, StatTile } from './components/ActivityBits';
export { INTERACTION_TYPES, moodEmoji } from './components/interactionForm';
export { SNOOZE_CHOICES, SNOOZED_TO_CUSTOM, snoozeDueAt } from './components/reminderForm';
export {
  DEFAULT_ORGANIZATION_ROLE,
  DEFAULT_PERSON_ROLE,
  groupByRole,
  LEVELS,
  ORGANIZATION_ROLES,
  PERSON_ROLES,
  PROJECT_CATEGORIES,
  PROJECT_STATUSES,
  projectStatusChipClass,
  projectStatusLabel,
  roleGroupOf,
} from './components/projectLabels';
export { editsOnto } from './hooks/editsOnto';
export { offerDownload } from './hooks/offerDownload';
export { useOpeningCount } from './hooks/useOpeningCount';
export { useRecordSave } from './hooks/useRecordSave';
