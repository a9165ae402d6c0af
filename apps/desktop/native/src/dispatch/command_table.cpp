#include "dispatch/command_table.h"

#include <optional>
#include <string>
#include <utility>

#include "commands/workspace/folder_reveal.h"
#include "commands/workspace/pending_operations.h"
#include "commands/workspace/workspace_activation.h"
#include "commands/workspace/workspace_creation.h"
#include "commands/workspace/workspace_diagnostics.h"
#include "commands/workspace/workspace_preview.h"
#include "commands/workspace/workspace_status_command.h"
#include "dispatch/record_type_names.h"
#include "dispatch/unbuilt.h"
#include "payloads/envelope_writers.h"
#include "payloads/public_card.h"

namespace quillory {
namespace {

using Id = int64_t;
using OptionalInt = std::optional<int64_t>;
using Text = std::string;
template <TypeName Name>
using Record = PendingRecord<Name>;
template <TypeName Name>
using OptionalRecord = std::optional<PendingRecord<Name>>;

// Bodies still to be built, by feature.
template <class... A>
constexpr auto kPeople = &Unbuilt<Feature::PeopleAndOrganizations, A...>::run;
template <class... A>
constexpr auto kPeopleStateless = &UnbuiltStateless<Feature::PeopleAndOrganizations, A...>::run;
template <class... A>
constexpr auto kActivity = &Unbuilt<Feature::ActivityRecords, A...>::run;
template <class... A>
constexpr auto kGraph = &Unbuilt<Feature::GraphAndInsights, A...>::run;

// The workspace bodies whose names are overloaded.
constexpr auto kPreviewWorkspace =
    static_cast<Result<WorkspacePreview> (*)(std::string)>(&preview_workspace);
constexpr auto kRevealFolder =
    static_cast<Result<void, std::string> (*)(std::string)>(&open_workspace_in_finder);

// This platform cannot read the system address book; the page offers the vCard import.
Result<NoData, std::string> read_macos_contacts() {
  return std::string(kContactsUnsupportedText);
}

std::vector<CommandDefinition> rows() {
  return {
      command<kGraph<>>("get_graph"),
      command<kPeople<Record<"TagQuery">>>("list_tags", {"query"}),
      command<kPeople<Id>>("get_person", {"id"}),
      command<kGraph<>>("get_streak"),
      command<kPeople<Record<"TagPayload">>>("create_tag", {"payload"}),
      command<kPeople<Id, Record<"TagPayload">>>("update_tag", {"id", "payload"}),
      command<kPeople<Id>>("delete_tag", {"id"}),
      command<kGraph<>>("tick_streak"),
      command<kGraph<OptionalInt, OptionalInt>>("get_heatmap", {"days", "personId"}),
      command<kActivity<Id>>("get_project", {"id"}),
      command<kActivity<Id>>("get_archive", {"id"}),
      command<kPeople<OptionalRecord<"PersonQuery">>>("list_persons", {"query"}),
      command<kGraph<>>("get_insights"),
      command<kPeople<Record<"PersonPayload">>>("create_person", {"payload"}),
      command<kPeople<Id, Record<"PersonPayload">>>("update_person", {"id", "payload"}),
      command<kPeople<Id>>("delete_person", {"id"}),
      command<kGraph<Text, Id>>("get_ego_graph", {"nodeId", "depth"}),
      command<kActivity<Record<"ProjectQuery">>>("list_projects", {"query"}),
      command<kActivity<Record<"ArchiveQuery">>>("list_archives", {"query"}),
      command<kActivity<Id>>("parse_archive", {"id"}),
      in_background(command<&activate_workspace>("open_workspace", {"path"})),
      command<kActivity<Record<"ReminderQuery">>>("list_reminders", {"query"}),
      command<kGraph<>>("get_mood_stats"),
      command<kActivity<Record<"ProjectPayload">>>("create_project", {"payload"}),
      command<kActivity<Id, Record<"ProjectPayload">>>("update_project", {"id", "payload"}),
      command<kActivity<Id>>("delete_project", {"id"}),
      command<kActivity<Id>>("delete_archive", {"id"}),
      command<kActivity<Record<"ReminderPayload">>>("create_reminder", {"payload"}),
      command<kActivity<Id, Record<"ReminderPayload">>>("update_reminder", {"id", "payload"}),
      command<kActivity<Id>>("ignore_reminder", {"id"}),
      command<kActivity<Id, Record<"SnoozePayload">>>("snooze_reminder", {"id", "payload"}),
      command<kActivity<Id>>("delete_reminder", {"id"}),
      command<kPeople<Id>>("get_tag_profile", {"id"}),
      command<kActivity<Id>>("preview_archive", {"id"}),
      command<&create_workspace>("create_workspace", {"parentPath", "name"}),
      command<&get_workspace_status>("rescan_workspace"),
      command<kGraph<>>("get_achievements"),
      command<kPeople<Id>>("get_organization", {"id"}),
      command<kPreviewWorkspace>("preview_workspace", {"path"}),
      command<kActivity<Record<"InteractionQuery">>>("list_interactions", {"query"}),
      command<kActivity<Id>>("complete_reminder", {"id"}),
      command<kActivity<Id>>("get_project_graph", {"id"}),
      command<kPeople<>>("get_owner_profile"),
      command<kGraph<>>("get_network_stats"),
      command<kGraph<>>("get_bridge_people"),
      command<kPeople<Id>>("get_person_profile", {"id"}),
      command<kActivity<Record<"InteractionPayload">>>("create_interaction", {"payload"}),
      command<kActivity<Id, Record<"InteractionPayload">>>("update_interaction", {"id", "payload"}),
      command<kActivity<Id>>("delete_interaction", {"id"}),
      command<kActivity<>>("get_today_overview"),
      command<kGraph<>>("check_achievements"),
      command<kPeople<OptionalRecord<"OrganizationQuery">>>("list_organizations", {"query"}),
      command<kPeople<OptionalInt>>("list_relationships", {"personId"}),
      command<kPeople<Record<"ApplyImportPayload">>>("apply_vcard_import", {"payload"}),
      command<kPeople<Record<"OrganizationCreate">>>("create_organization", {"payload"}),
      command<kPeople<Id, Record<"OrganizationCreate">>>("update_organization", {"id", "payload"}),
      command<kPeople<Id>>("delete_organization", {"id"}),
      command<kActivity<Id>>("get_project_profile", {"id"}),
      command<kPeople<Record<"RelationshipPayload">>>("create_relationship", {"payload"}),
      command<kPeople<Id, Record<"RelationshipPayload">>>("update_relationship", {"id", "payload"}),
      command<kPeople<Id>>("delete_relationship", {"id"}),
      command<kActivity<Record<"TextArchivePayload">>>("create_text_archive", {"payload"}),
      command<&read_macos_contacts>("read_macos_contacts"),
      command<&get_workspace_status>("get_workspace_status"),
      command<&initialize_workspace>("initialize_workspace", {"path"}),
      command<kPeople<Record<"PersonBatchPayload">>>("batch_update_persons", {"payload"}),
      command<kActivity<>>("list_today_reminders"),
      command<kPeople<Record<"OwnerProfilePayload">>>("update_owner_profile", {"payload"}),
      command<kPeople<>>("preview_vcard_import"),
      command<kActivity<Record<"UploadArchivePayload">>>("create_upload_archive", {"payload"}),
      command<&get_pending_operations>("get_pending_operations"),
      command<kActivity<>>("list_overdue_reminders"),
      command<kActivity<Id>>("list_project_reminders", {"id"}),
      command<kPeople<Record<"RelationshipTypeQuery">>>("list_relationship_types", {"query"}),
      command<kActivity<Id, OptionalRecord<"ArchiveApplyPayload">>>("apply_archive_to_person",
                                                                     {"id", "payload"}),
      command<kPeople<Record<"ContactsPreviewPayload">>>("preview_contacts_import", {"payload"}),
      command<kPeopleStateless<PublicCardV1>>("generate_public_card_qr", {"card"}),
      command<kPeople<Id>>("get_organization_profile", {"id"}),
      command<kPeople<Record<"RelationshipTypePayload">>>("create_relationship_type", {"payload"}),
      command<kPeople<Id, Record<"RelationshipTypePayload">>>("update_relationship_type",
                                                              {"id", "payload"}),
      command<kPeople<Id>>("delete_relationship_type", {"id"}),
      command<&retry_pending_operations>("retry_pending_operations"),
      command<kRevealFolder>("open_workspace_in_finder", {"path"}),
      command<&get_workspace_diagnostics>("get_workspace_diagnostics"),
      command<kPeople<Id>>("list_person_relationships", {"personId"}),
  };
}

}  // namespace

CommandTable::CommandTable(std::vector<CommandDefinition> definitions)
    : definitions_(std::move(definitions)) {
  by_name_.reserve(definitions_.size());
  // Names are unique; should one repeat, the first row keeps it, as an in-order search would.
  for (size_t i = 0; i < definitions_.size(); ++i) by_name_.try_emplace(definitions_[i].name, i);
}

const CommandDefinition* CommandTable::find(std::string_view name) const {
  auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : &definitions_[found->second];
}

const CommandTable& command_table() {
  static const CommandTable table(rows());
  return table;
}

}  // namespace quillory
