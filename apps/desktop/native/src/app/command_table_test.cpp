/*
 * Checks the assembled table against a written-out list of all 86 commands. For each position it
 * compares the definition's name and byte length, its arguments rendered by describe() as
 * "key:kind" text, and the uses_state and background flags derived from the row's state column. It
 * also checks that find() returns that very definition. Further tests check that name lengths
 * never decrease and stay within the length bounds, and count how often the keys "id", "payload"
 * and "query" appear across all arguments.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillory {
namespace {

// The command list as the page knows it: name, byte length, arguments in decoding order
// ("key:kind", kind i = integer, t = text, r = record type, a trailing ? = optional), and
// whether the body takes the application state ("yes", "no", or "task": obtained inside the
// task of a background command).
struct Row {
  // Numbered from 1. It must equal the row's index plus one, so a row dropped or doubled in this
  // list shows up as a failure.
  int number;
  const char* name;
  // The expected name.size(). Because the rows are listed in table order, this column also spells
  // out the by-length ordering.
  size_t bytes;
  // In the same order as definition.arguments, so a reordering of a command's arguments fails the
  // comparison too.
  std::vector<std::string> arguments;
  // Maps to the flags: uses_state is true unless the value is "no", and background is true only
  // for "task". A "task" row therefore also counts as using the state.
  const char* state;
};

const std::vector<Row>& expected_rows() {
  // A function-local static: the 86 rows are built once and shared by every test that calls
  // expected_rows().
  static const std::vector<Row> rows = {
      {1, "get_graph", 9, {"form:t?"}, "yes"},
      {2, "list_tags", 9, {"query:TagQuery"}, "yes"},
      {3, "get_person", 10, {"id:i"}, "yes"},
      {4, "get_streak", 10, {}, "yes"},
      {5, "create_tag", 10, {"payload:TagPayload"}, "yes"},
      {6, "update_tag", 10, {"id:i", "payload:TagPayload"}, "yes"},
      {7, "delete_tag", 10, {"id:i"}, "yes"},
      {8, "tick_streak", 11, {}, "yes"},
      {9, "get_heatmap", 11, {"days:i?", "personId:i?"}, "yes"},
      {10, "get_project", 11, {"id:i"}, "yes"},
      {11, "get_archive", 11, {"id:i"}, "yes"},
      {12, "list_persons", 12, {"query:PersonQuery?"}, "yes"},
      {13, "get_insights", 12, {}, "yes"},
      {14, "create_person", 13, {"payload:PersonPayload"}, "yes"},
      {15, "update_person", 13, {"id:i", "payload:PersonPayload"}, "yes"},
      {16, "delete_person", 13, {"id:i"}, "yes"},
      {17, "get_ego_graph", 13, {"nodeId:t", "depth:i", "form:t?"}, "yes"},
      {18, "list_projects", 13, {"query:ProjectQuery"}, "yes"},
      {19, "list_archives", 13, {"query:ArchiveQuery"}, "yes"},
      {20, "parse_archive", 13, {"id:i"}, "yes"},
      {21, "open_workspace", 14, {"path:t"}, "task"},
      {22, "list_reminders", 14, {"query:ReminderQuery"}, "yes"},
      {23, "get_mood_stats", 14, {}, "yes"},
      {24, "create_project", 14, {"payload:ProjectPayload"}, "yes"},
      {25, "update_project", 14, {"id:i", "payload:ProjectPayload"}, "yes"},
      {26, "delete_project", 14, {"id:i"}, "yes"},
      {27, "delete_archive", 14, {"id:i"}, "yes"},
      {28, "create_reminder", 15, {"payload:ReminderPayload"}, "yes"},
      {29, "update_reminder", 15, {"id:i", "payload:ReminderPayload"}, "yes"},
      {30, "ignore_reminder", 15, {"id:i"}, "yes"},
      {31, "snooze_reminder", 15, {"id:i", "payload:SnoozePayload"}, "yes"},
      {32, "delete_reminder", 15, {"id:i"}, "yes"},
      {33, "get_tag_profile", 15, {"id:i"}, "yes"},
      {34, "preview_archive", 15, {"id:i"}, "yes"},
      {35, "create_workspace", 16, {"parentPath:t", "name:t"}, "yes"},
      {36, "rescan_workspace", 16, {}, "yes"},
      {37, "get_achievements", 16, {}, "yes"},
      {38, "get_organization", 16, {"id:i"}, "yes"},
      {39, "preview_workspace", 17, {"path:t"}, "no"},
      {40, "list_interactions", 17, {"query:InteractionQuery"}, "yes"},
      {41, "complete_reminder", 17, {"id:i"}, "yes"},
      {42, "get_project_graph", 17, {"id:i"}, "yes"},
      {43, "get_owner_profile", 17, {}, "yes"},
      {44, "get_network_stats", 17, {}, "yes"},
      {45, "get_bridge_people", 17, {}, "yes"},
      {46, "get_person_profile", 18, {"id:i"}, "yes"},
      {47, "create_interaction", 18, {"payload:InteractionPayload"}, "yes"},
      {48, "update_interaction", 18, {"id:i", "payload:InteractionPayload"}, "yes"},
      {49, "delete_interaction", 18, {"id:i"}, "yes"},
      {50, "get_today_overview", 18, {}, "yes"},
      {51, "check_achievements", 18, {}, "yes"},
      {52, "list_organizations", 18, {"query:OrganizationQuery?"}, "yes"},
      {53, "list_relationships", 18, {"personId:i?"}, "yes"},
      {54, "apply_vcard_import", 18, {"payload:ApplyImportPayload"}, "yes"},
      {55, "create_organization", 19, {"payload:OrganizationCreate"}, "yes"},
      {56, "update_organization", 19, {"id:i", "payload:OrganizationCreate"}, "yes"},
      {57, "delete_organization", 19, {"id:i"}, "yes"},
      {58, "get_project_profile", 19, {"id:i"}, "yes"},
      {59, "create_relationship", 19, {"payload:RelationshipPayload"}, "yes"},
      {60, "update_relationship", 19, {"id:i", "payload:RelationshipPayload"}, "yes"},
      {61, "delete_relationship", 19, {"id:i"}, "yes"},
      {62, "create_text_archive", 19, {"payload:TextArchivePayload"}, "yes"},
      {63, "read_macos_contacts", 19, {}, "no"},
      {64, "get_workspace_status", 20, {}, "yes"},
      {65, "initialize_workspace", 20, {"path:t"}, "yes"},
      {66, "batch_update_persons", 20, {"payload:PersonBatchPayload"}, "yes"},
      {67, "list_today_reminders", 20, {}, "yes"},
      {68, "update_owner_profile", 20, {"payload:OwnerProfilePayload"}, "yes"},
      {69, "preview_vcard_import", 20, {}, "yes"},
      {70, "create_upload_archive", 21, {"payload:UploadArchivePayload"}, "yes"},
      {71, "get_pending_operations", 22, {}, "yes"},
      {72, "list_overdue_reminders", 22, {}, "yes"},
      {73, "list_project_reminders", 22, {"id:i"}, "yes"},
      {74, "list_relationship_types", 23, {"query:RelationshipTypeQuery"}, "yes"},
      {75, "apply_archive_to_person", 23, {"id:i", "payload:ArchiveApplyPayload?"}, "yes"},
      {76, "preview_contacts_import", 23, {"payload:ContactsPreviewPayload"}, "yes"},
      {77, "generate_public_card_qr", 23, {"card:PublicCardV1"}, "no"},
      {78, "get_organization_profile", 24, {"id:i"}, "yes"},
      {79, "create_relationship_type", 24, {"payload:RelationshipTypePayload"}, "yes"},
      {80, "update_relationship_type", 24, {"id:i", "payload:RelationshipTypePayload"}, "yes"},
      {81, "delete_relationship_type", 24, {"id:i"}, "yes"},
      {82, "retry_pending_operations", 24, {}, "yes"},
      {83, "open_workspace_in_finder", 24, {"path:t"}, "no"},
      {84, "get_workspace_diagnostics", 25, {}, "yes"},
      {85, "discard_pending_operation", 25, {"operationId:t"}, "yes"},
      {86, "list_person_relationships", 25, {"personId:i"}, "yes"},
  };
  return rows;
}

// Renders an ArgSpec in this list's notation. For example, an optional integer "days" gives
// "days:i?", and an optional record "query" of type PersonQuery gives "query:PersonQuery?".
std::string describe(const ArgSpec& arg_spec) {
  std::string text(arg_spec.key);
  text += ':';
  switch (arg_spec.kind) {
    case ArgKind::Integer: text += 'i'; break;
    case ArgKind::Text: text += 't'; break;
    // A record appends its record_type name in place of a one-letter kind.
    case ArgKind::Record: text += arg_spec.record_type; break;
  }
  if (arg_spec.optional) text += '?';
  return text;
}

TEST(CommandTableTest, MatchesTheCommandList) {
  const auto definitions = command_table().definitions();
  const std::vector<Row>& rows = expected_rows();
  // Both sizes are asserted before the loop, so indexing definitions by i stays within both
  // vectors.
  ASSERT_EQ(definitions.size(), kCommandCount);
  ASSERT_EQ(rows.size(), kCommandCount);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const CommandDefinition& definition = definitions[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.number, static_cast<int>(i) + 1);
    EXPECT_EQ(definition.name, row.name);
    // Compared in bytes; every name in the list is plain ASCII, so bytes equal characters.
    EXPECT_EQ(definition.name.size(), row.bytes);
    std::vector<std::string> arguments;
    for (const ArgSpec& arg_spec : definition.arguments) arguments.push_back(describe(arg_spec));
    EXPECT_EQ(arguments, row.arguments);
    const std::string state = row.state;
    // For example, open_workspace ("task") must have uses_state and background both true, while
    // preview_workspace ("no") must have both false.
    EXPECT_EQ(definition.uses_state, state != "no");
    EXPECT_EQ(definition.background, state == "task");
    // Compared by address: find must return a pointer into definitions() itself, not to a copy.
    EXPECT_EQ(command_table().find(row.name), &definition);
  }
}

// Only checks that lengths never decrease; the fixed order within one length is checked against
// the list above. The bounds run from 9 ("get_graph") to 25 ("list_person_relationships").
TEST(CommandTableTest, NamesAreOrderedByLengthAndWithinBounds) {
  const auto definitions = command_table().definitions();
  for (size_t i = 0; i < definitions.size(); ++i) {
    EXPECT_GE(definitions[i].name.size(), kShortestCommandName);
    EXPECT_LE(definitions[i].name.size(), kLongestCommandName);
    if (i > 0) {
      EXPECT_LE(definitions[i - 1].name.size(), definitions[i].name.size());
    }
  }
}

// Counts keys across every argument of every command. Each comparison adds 1 when it matches and 0
// when it does not.
TEST(CommandTableTest, KeyUsageCounts) {
  size_t with_id = 0;
  size_t with_payload = 0;
  size_t with_query = 0;
  for (const CommandDefinition& definition : command_table().definitions()) {
    for (const ArgSpec& arg_spec : definition.arguments) {
      with_id += arg_spec.key == "id";
      with_payload += arg_spec.key == "payload";
      with_query += arg_spec.key == "query";
    }
  }
  // These totals must change along with the list above whenever a command gains, loses or renames
  // an id, payload or query argument.
  EXPECT_EQ(with_id, 33u);
  EXPECT_EQ(with_payload, 24u);
  EXPECT_EQ(with_query, 8u);
}

}  // namespace
}  // namespace quillory
