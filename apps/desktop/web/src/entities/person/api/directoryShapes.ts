// The organization, tag, relationship, import and card shapes these screens read and send: the
// native side's own (generated from its command rows), and the few forms of the page's.
import type { OrganizationCreate, VCardCandidate } from '../../../shell/bridge/generated/commands';

export type {
  ApplyImportPayload,
  ContactsPreview as ImportPreview,
  ImportResult,
  NativeContactInput as ContactInput,
  OrganizationBrief,
  OrganizationProfile,
  OrganizationQuery,
  OrganizationSummary,
  OrganizationView,
  Page as ListPage,
  PersonBrief,
  PersonTitleRef,
  ProjectBrief,
  ProjectSummary,
  PublicCardQr,
  PublicCardV1 as PublicCard,
  RelationshipPayload,
  RelationshipSummary,
  RelationshipTypePayload,
  RelationshipTypeQuery,
  RelationshipTypeView,
  RelationshipView,
  TaggedPerson,
  TagPayload,
  TagProfile,
  TagQuery,
  TagView,
} from '../../../shell/bridge/generated/commands';

/** Every member of an organization as its editor holds it, unset ones as null. */
export type OrganizationPayload = Required<OrganizationCreate>;

/** An organization's update: the name and the members the person edited; the others stay. */
export type OrganizationChanges = OrganizationCreate;

export type RelationshipDirection = 'undirected' | 'source_to_target' | 'target_to_source';

export type ImportAction = 'create' | 'merge' | 'skip';

/** A candidate as the dialog keeps it: the members the review needs always present. */
export type ImportCandidate = VCardCandidate & {
  temp_id: string;
  default_action: string;
  selected: boolean;
  action: string | null;
};
