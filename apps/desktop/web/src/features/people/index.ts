// The people screens the routes mount, and the panels their own tests reach through this face.
export { PersonsPage } from './pages/PersonsPage';
export { OwnerProfilePage } from './pages/OwnerProfilePage';
export { TagsPage } from './pages/TagsPage';
export { RelationshipTypePanel, type RelationshipTypePanelProps } from './components/RelationshipTypePanel';
export { ContactsImportDialog, type ContactsImportDialogProps } from './components/ContactsImportDialog';
export { useContactsImport, type ContactsImportHost, type ContactsImportState } from './hooks/useContactsImport';
