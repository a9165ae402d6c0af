/*
 * Builds the program's one command table by gathering every feature's rows, placing each row by
 * its name's index in a fixed name list, and handing the ordered rows to a CommandTable that is
 * built once, on first use. slices() calls each feature's row function. rows() pairs each row with
 * position(name), stable-sorts the pairs by that index, then drops the indices. command_table()
 * keeps the result in a function-local static, so the gathering and sorting run only on the first
 * call, and every later call returns the same table.
 */
#include "app/command_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "features/archives/archives_rows.h"
#include "features/card/card_rows.h"
#include "features/graph/graph_rows.h"
#include "features/import/import_rows.h"
#include "features/insights/insights_rows.h"
#include "features/interactions/interactions_rows.h"
#include "features/organizations/organizations_rows.h"
#include "features/owner_profile/owner_profile_rows.h"
#include "features/people/people_rows.h"
#include "features/projects/projects_rows.h"
#include "features/relationship_types/relationship_types_rows.h"
#include "features/relationships/relationships_rows.h"
#include "features/reminders/reminders_rows.h"
#include "features/tags/tags_rows.h"
#include "features/today/today_rows.h"
#include "features/workspace/workspace_rows.h"

namespace quillory {
namespace {

// The fixed order of the table: by length, and within one length in this order. Each
// feature lists its own rows; this list only places them.
constexpr std::array<std::string_view, kCommandCount> kCommandOrder = {
    "get_graph", "list_tags", "get_person", "get_streak", "create_tag", "update_tag", "delete_tag",
    "tick_streak", "get_heatmap", "get_project", "get_archive", "list_persons", "get_insights",
    "create_person", "update_person", "delete_person", "get_ego_graph", "list_projects",
    "list_archives", "parse_archive", "open_workspace", "list_reminders", "get_mood_stats",
    "create_project", "update_project", "delete_project", "delete_archive", "create_reminder",
    "update_reminder", "ignore_reminder", "snooze_reminder", "delete_reminder", "get_tag_profile",
    "preview_archive", "create_workspace", "rescan_workspace", "get_achievements",
    "get_organization", "preview_workspace", "list_interactions", "complete_reminder",
    "get_project_graph", "get_owner_profile", "get_network_stats", "get_bridge_people",
    "get_person_profile", "create_interaction", "update_interaction", "delete_interaction",
    "get_today_overview", "check_achievements", "list_organizations", "list_relationships",
    "apply_vcard_import", "create_organization", "update_organization", "delete_organization",
    "get_project_profile", "create_relationship", "update_relationship", "delete_relationship",
    "create_text_archive", "read_macos_contacts", "get_workspace_status", "initialize_workspace",
    "batch_update_persons", "list_today_reminders", "update_owner_profile", "preview_vcard_import",
    "create_upload_archive", "get_pending_operations", "list_overdue_reminders",
    "list_project_reminders", "list_relationship_types", "apply_archive_to_person",
    "preview_contacts_import", "generate_public_card_qr", "get_organization_profile",
    "create_relationship_type", "update_relationship_type", "delete_relationship_type",
    "retry_pending_operations", "open_workspace_in_finder", "get_workspace_diagnostics",
    "discard_pending_operation", "list_person_relationships",
};

// Each feature hands over its rows as its own vector. The order of this list only decides the
// order of rows that share a position, such as names missing from kCommandOrder, because the
// stable sort keeps them in slice order.
std::vector<std::vector<CommandDefinition>> slices() {
  return {
      people_rows(),
      organizations_rows(),
      tags_rows(),
      relationship_types_rows(),
      relationships_rows(),
      owner_profile_rows(),
      import_rows(),
      card_rows(),
      interactions_rows(),
      reminders_rows(),
      today_rows(),
      projects_rows(),
      archives_rows(),
      graph_rows(),
      insights_rows(),
      workspace_rows(),
  };
}

// Where a name stands in the fixed order; a name the order does not know goes last (the
// table's tests name it).
size_t position(std::string_view name) {
  // This is a linear scan over the 86 names for each row, so about 86 × 86 comparisons in all. It
  // runs once, because command_table() builds the table a single time.
  for (size_t i = 0; i < kCommandOrder.size(); ++i) {
    if (kCommandOrder[i] == name) return i;
  }
  // kCommandOrder.size() is one past every real index. A row named "foo" gets 86, so it sorts
  // after "list_person_relationships" at index 85.
  return kCommandOrder.size();
}

// The slices' rows in the fixed order.
std::vector<CommandDefinition> rows() {
  // The reserve is only sized for the expected count; more rows than that just make the vector
  // grow.
  std::vector<std::pair<size_t, CommandDefinition>> placed;
  placed.reserve(kCommandCount);
  // The range-for keeps the vector returned by slices() alive for the whole loop, so each row can
  // be moved out of it rather than copied.
  for (std::vector<CommandDefinition>& slice : slices()) {
    // position(row.name) is evaluated as an argument before emplace_back builds the pair, so the
    // name is read before the row is moved from.
    for (CommandDefinition& row : slice) placed.emplace_back(position(row.name), std::move(row));
  }
  // stable_sort rather than sort: rows with the same position keep their slice order, so the table
  // comes out the same on every run. This covers unknown names, or one name listed by two
  // features.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CommandDefinition> ordered;
  ordered.reserve(placed.size());
  // Only the row is kept; the index at has done its job in the sort.
  for (auto& [at, row] : placed) ordered.push_back(std::move(row));
  return ordered;
}

}  // namespace

// The language runs a function-local static's initialisation exactly once, even when first calls
// come in concurrently, and every caller gets a reference to that one table.
const CommandTable& command_table() {
  static const CommandTable table(rows());
  return table;
}

}  // namespace quillory
