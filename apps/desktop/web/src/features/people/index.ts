// The people screens and the person building blocks other screens use.
export { PersonsPage } from './pages/PersonsPage';
export { OwnerProfilePage } from './pages/OwnerProfilePage';
export { TagsPage } from './pages/TagsPage';
export { listPersons, getPerson, getPersonProfile, createPerson, updatePerson, deletePerson, batchUpdatePersons } from './api/personApi';
export { avatarPresets, avatarImageSource, normalizeAvatarValue, presetIndexOf, type AvatarPreset } from './components/avatarPresets';
export { PersonAvatar, initialOf, type PersonAvatarProps, type PersonAvatarSize } from './components/PersonAvatar';
export {
  socialPlatforms,
  mergeSocialAccounts,
  legacyFieldsFromAccounts,
  normalizeSocialAccount,
  accountLabel,
  platformLabel,
  type SocialPlatform,
  type LegacyAccountFields,
} from './components/socialAccounts';
export { accountAction, type ContactAction } from './components/contactActions';
export { ContactButtons, type ContactButtonsProps } from './components/ContactButtons';
export { PersonPicker, type PersonPickerProps } from './components/PersonPicker';
export { PersonDetailDialog, openPersonInteractions, INTERACTIONS_FILTER_EVENT, type PersonDetailDialogProps } from './components/PersonDetailDialog';
export { PersonProfilePanel, type PersonProfilePanelProps } from './components/PersonProfilePanel';
export { ScoreGauge, type ScoreGaugeProps } from './components/ScoreGauge';
export { SideDrawer, type SideDrawerProps } from '../../shell/ui/SideDrawer';
export { formatDate, formatDateTime } from './components/personDates';
export { OrganizationPicker, type OrganizationPickerProps } from './components/OrganizationPicker';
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
export { listOrganizations, createOrganization, listTags, createTag, createRelationship, listRelationshipTypes } from './api/directoryApi';
