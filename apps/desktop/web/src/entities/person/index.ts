// The person directory other layers build on: the persons, organizations, tags and relationship
// types, their commands and reads, and the small pieces that show or pick one of them.
export { batchUpdatePersons, createPerson, deletePerson, getPersonProfile, updatePerson } from './api/personApi';
export {
  applyContactsImport,
  createOrganization,
  createRelationship,
  createRelationshipType,
  createTag,
  deleteRelationshipType,
  deleteTag,
  generatePublicCardQr,
  listOrganizations,
  listRelationshipTypes,
  listTags,
  previewContactsImport,
  readSystemContacts,
  updateOrganization,
  updateRelationshipType,
  updateTag,
} from './api/directoryApi';
export { updateOwnerProfile } from './api/ownerProfileApi';
export {
  useMilestones,
  useOrganizationProfile,
  useOrganizationsList,
  useOwnerProfile,
  usePerson,
  usePersonProfile,
  usePersonsList,
  useProjectProfile,
  useRelationshipTypesList,
  useTagProfile,
  useTagsList,
} from './api/peopleReads';
export type {
  OrganizationBrief,
  OrganizationView,
  PersonBatchPayload,
  PersonBatchResult,
  PersonPayload,
  PersonProfile,
  PersonQuery,
  PersonSummary,
  PersonView,
  RelationshipTypeView,
  SocialAccount,
  TagView,
} from './api/types';
export type {
  ImportCandidate,
  ListPage,
  OrganizationChanges,
  OrganizationProfile,
  PersonBrief,
  ProjectBrief,
  PublicCardQr,
  RelationshipDirection,
  RelationshipView,
  TagPayload,
  TagProfile,
} from './api/directoryShapes';
export { ContactButtons, type ContactButtonsProps } from './components/ContactButtons';
export { OrganizationPicker, type OrganizationPickerProps } from './components/OrganizationPicker';
export { initialOf, PersonAvatar, type PersonAvatarSize } from './components/PersonAvatar';
export { PersonPicker, toggledSelection, type PersonPickerProps } from './components/PersonPicker';
export { avatarPresets, avatarImageSource, normalizeAvatarValue, type AvatarPreset } from './components/avatarPresets';
export {
  socialPlatforms,
  mergeSocialAccounts,
  legacyFieldsFromAccounts,
  normalizeSocialAccount,
  accountLabel,
} from './components/socialAccounts';
export {
  applyImportPayload,
  DEFAULT_TAG_COLOR,
  EMPTY_TAG_FORM,
  isAccessRefusal,
  moreWarningsText,
  nextSortOrder,
  organizationChanges,
  organizationFormOf,
  publicCardOf,
  qrDownloadName,
  readyCount,
  relationshipDraftProblem,
  relationshipPayloadOf,
  recordedRelationTypes,
  relationTypeChoices,
  shownRelationType,
  snoozeUntilTomorrow,
  tagChanges,
  tagEditorFormOf,
  tagFormChanges,
  tagFormOf,
  tagFormToPayload,
  warningsSummary,
  type CardFields,
  type OrganizationForm,
  type TagEditorForm,
  type TagForm,
} from './hooks/directoryForms';
export { useDebouncedValue } from './hooks/useDebouncedValue';
