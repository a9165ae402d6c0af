// The people screens and the person building blocks other screens use.
export { PersonsPage } from './pages/PersonsPage';
export { OwnerProfilePage } from './pages/OwnerProfilePage';
export { TagsPage } from './pages/TagsPage';
export { PersonDetailDialog, openPersonInteractions, INTERACTIONS_FILTER_EVENT, type PersonDetailDialogProps } from './components/PersonDetailDialog';
export { PersonProfilePanel, type PersonProfilePanelProps } from './components/PersonProfilePanel';
export { ScoreGauge, type ScoreGaugeProps } from './components/ScoreGauge';
export { OrganizationDetail, type OrganizationDetailProps } from './components/OrganizationDetail';
export { OrganizationEditor } from './components/OrganizationEditor';
export { TagDetail, type TagDetailProps } from './components/TagDetail';
export { TagEditor } from './components/TagEditor';
export { LevelPicker, type LevelPickerProps } from './components/LevelPicker';
export { RelationshipDialog, type RelationshipDialogProps } from './components/RelationshipDialog';
export { RelationshipTypePanel, type RelationshipTypePanelProps } from './components/RelationshipTypePanel';
export { ContactsImportDialog, type ContactsImportDialogProps } from './components/ContactsImportDialog';
export { useContactsImport, type ContactsImportHost, type ContactsImportState } from './hooks/useContactsImport';
export { PersonCard, type PersonCardProps } from './components/PersonCard';
export { PublicCardButton, type PublicCardButtonProps } from './components/PublicCardButton';
