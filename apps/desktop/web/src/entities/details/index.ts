// The detail views of a person, project, organization and tag, which open one another and the
// record editors: every screen that shows a record opens its detail from here.
export {
  PersonDetailDialog,
  openPersonInteractions,
  INTERACTIONS_FILTER_EVENT,
  type PersonDetailDialogProps,
} from './components/PersonDetailDialog';
export { PersonProfilePanel, type PersonProfilePanelProps } from './components/PersonProfilePanel';
export { ProjectDrawer, type ProjectDrawerProps } from './components/ProjectDrawer';
export { OrganizationDetail, type OrganizationDetailProps } from './components/OrganizationDetail';
export { TagDetail, type TagDetailProps } from './components/TagDetail';
export { DeleteTagDialog, deleteTagQuestion, type DeleteTagDialogProps } from './components/DeleteTagDialog';
export { RelationshipDialog, type RelationshipDialogProps } from './components/RelationshipDialog';
export { PublicCardButton, type PublicCardButtonProps } from './components/PublicCardButton';
