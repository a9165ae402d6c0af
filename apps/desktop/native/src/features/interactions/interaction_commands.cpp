/*
 * Serves the interaction list, create, update and delete commands. Each command first loads an
 * indexed snapshot of the workspace, and a failed load is returned as the command's error. Listing
 * builds a filter from the query and walks the snapshot's cached newest-first order, keeping the
 * records that match. It pages those matches and builds views only for the page. Create and update
 * both write the payload through write_payload_fields, build the answer's view from the record as
 * it will be written, and then hand the mutation to the write layer. Delete defers entirely to
 * delete_record.
 */
#include "features/interactions/interaction_commands.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/interactions/interaction_filter.h"
#include "features/interactions/interaction_order.h"
#include "features/interactions/interaction_views.h"
#include "records/local_time.h"
#include "records/record_create.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_update.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

// The canonical UUID texts of the records of `kind` that the numbers name, in payload
// order, repeats kept; numbers that name no such record are dropped.
std::vector<std::string> resolve_links(EntityType kind, const std::vector<int64_t>& numbers,
                                       const IndexedSnapshot& records) {
  std::vector<std::string> ids;
  for (int64_t number : numbers) {
    // find is scoped to `kind`, so a number that belongs to another kind is dropped as well. In
    // the create test, an organization list of [Acme, Ada] stores only Acme, and a person number
    // of 999 drops out. Each number is looked up on its own, so [Ada, Ada] yields Ada twice.
    if (const EntityDocument* record = records.find(kind, number)) {
      ids.push_back(record->envelope.id.to_string());
    }
  }
  return ids;
}

// People are stored as objects rather than bare ids, so numbers [Ada, 999] store
// [{"person_id":"<Ada's UUID>"}].
json::Value people_entries(const std::vector<int64_t>& numbers, const IndexedSnapshot& records) {
  json::Array entries;
  for (std::string& id : resolve_links(EntityType::Person, numbers, records)) {
    entries.push_back(json::Value(json::Object{json::Member{"person_id", json::Value(std::move(id))}}));
  }
  return json::Value(std::move(entries));
}

// The plain stored form, a JSON array of UUID texts, used for organization_ids and project_ids.
json::Value id_texts(EntityType kind, const std::vector<int64_t>& numbers, const IndexedSnapshot& records) {
  json::Array texts;
  for (std::string& id : resolve_links(kind, numbers, records)) texts.push_back(json::Value(std::move(id)));
  return json::Value(std::move(texts));
}

// Each key listed here must have a branch in optional_text, because a key with no branch reads
// `mood`.
constexpr std::string_view kOptionalTexts[] = {"summary", "details", "next_action", "next_follow_up_at",
                                               "mood"};

// Returns a reference into `payload`, so the payload must outlive its use; any key not matched
// above falls through to `mood`.
const std::optional<std::string>& optional_text(const InteractionPayload& payload, std::string_view key) {
  if (key == "summary") return payload.summary;
  if (key == "details") return payload.details;
  if (key == "next_action") return payload.next_action;
  if (key == "next_follow_up_at") return payload.next_follow_up_at;
  return payload.mood;
}

// The fields every create and update writes from the payload. `absent_removes`: an
// optional text or link list the payload leaves out is removed (update) rather than left
// unwritten (create).
void write_payload_fields(EntityMutation& mutation, const InteractionPayload& payload,
                          const IndexedSnapshot& records, const Timestamp& now, bool absent_removes) {
  // These three are written even when empty; the create test stores a title of "".
  set_field(mutation, "title", json::Value(payload.title));
  set_field(mutation, "interaction_type", json::Value(payload.interaction_type));
  set_field(mutation, "occurred_at", json::Value(payload.occurred_at));
  for (std::string_view key : kOptionalTexts) {
    const std::optional<std::string>& text = optional_text(payload, key);
    // An empty string still counts as present, so "" is written, as with the stored `mood` of ""
    // in the create test.
    if (text) {
      set_field(mutation, std::string(key), json::Value(*text));
    } else if (absent_removes) {
      remove_field(mutation, std::string(key));
    }
  }
  // `stored` turns the numbers into the stored JSON. An empty list is present and writes [], while
  // an absent list is only removed on update.
  const auto links = [&](std::string key, const std::optional<std::vector<int64_t>>& numbers,
                         auto&& stored) {
    if (numbers) {
      set_field(mutation, std::move(key), stored(*numbers));
    } else if (absent_removes) {
      remove_field(mutation, std::move(key));
    }
  };
  links("people", payload.person_ids,
        [&](const std::vector<int64_t>& n) { return people_entries(n, records); });
  links("organization_ids", payload.organization_ids,
        [&](const std::vector<int64_t>& n) { return id_texts(EntityType::Organization, n, records); });
  links("project_ids", payload.project_ids,
        [&](const std::vector<int64_t>& n) { return id_texts(EntityType::Project, n, records); });
  // Both create and update stamp updated_at from the same `now`; only create adds created_at.
  set_field(mutation, "updated_at", written_time(now));
}

}  // namespace

Result<Page<InteractionView>> list_interactions(InteractionQuery query, AppState& state) {
  // The time and zone are read once, so the filter's range ends and the bare-date ordering use the
  // same zone.
  const LocalTime local = LocalTime::current();
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // The filter keeps references to `query` and `local`, which both live until this function
  // returns.
  const InteractionFilter filter(query, *records, local);
  // The order is kept per snapshot; only the window shown gets a view.
  const std::shared_ptr<const InteractionOrder> order = interaction_order(*records);
  std::vector<const EntityDocument*> matches;
  // Every interaction is visited, so `total` counts all matches before the window is cut.
  for (size_t position : newest_first(*order, local)) {
    const EntityDocument* record = order->interactions[position];
    if (filter.matches(*record)) matches.push_back(record);
  }
  // In the tests the page has a default limit of 50 and caps a limit of 500 at 200; an offset at
  // or past the end gives no items.
  Page<const EntityDocument*> window = make_page(std::move(matches), page_window(query.limit, query.offset));
  Page<InteractionView> page;
  page.total = window.total;
  page.limit = window.limit;
  page.offset = window.offset;
  page.items.reserve(window.items.size());
  for (const EntityDocument* record : window.items) {
    // Views, including their link lookups, are built only for the records inside the window.
    page.items.push_back(build_interaction_view(*record, *records));
  }
  return page;
}

Result<MutationResult<InteractionView>> create_interaction(InteractionPayload payload, AppState& state) {
  // One `now` serves both timestamps, so created_at and updated_at come out equal.
  const Timestamp now = LocalTime::current().now();
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  EntityMutation mutation = new_record_mutation(EntityType::Interaction, now, state);
  // On create, an optional field the payload leaves out is simply not written, and it reads back
  // as absent.
  write_payload_fields(mutation, payload, *records, now, /*absent_removes=*/false);
  set_field(mutation, "created_at", written_time(now));
  // The view is built from the mutation as it will be stored, before the write, with links
  // resolved against the snapshot loaded above.
  InteractionView view = build_interaction_view(materialize_mutation(mutation), *records);
  // The write is made on the precondition that no record exists yet. When writes are refused, the
  // create test shows the answer coming back as PendingWorkspace with one warning.
  return finish_mutation(state, EntityType::Interaction, std::move(mutation), WritePrecondition::absent(),
                         std::move(view));
}

Result<MutationResult<InteractionView>> update_interaction(int64_t id, InteractionPayload payload,
                                                           AppState& state) {
  const Timestamp now = LocalTime::current().now();
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // When no interaction has this number, the error carries kInteractionNotFoundMessage; the tests
  // show it as an Internal, non-retryable error.
  Result<const EntityDocument*> found =
      records->find_for_write(EntityType::Interaction, id, kInteractionNotFoundMessage);
  if (!found.ok()) return std::move(found).error();
  const EntityDocument& seen = **found;
  // The change set starts empty, so stored fields the payload does not cover, such as created_at
  // or an unknown "extra", are kept.
  EntityMutation changes;
  changes.envelope.updated_at = now;
  // On update, an omitted optional text or link list is removed from the stored record.
  write_payload_fields(changes, payload, *records, now, /*absent_removes=*/true);
  // The answer's view is the record as read with the changes laid over it, built before the write.
  InteractionView view = build_interaction_view(updated_record(seen, changes), *records);
  return finish_update(state, EntityType::Interaction, seen, std::move(changes), std::move(view));
}

Result<MutationResult<NoData>> delete_interaction(int64_t id, AppState& state) {
  // Deleting a missing or already deleted interaction fails with the same not-found message as
  // update.
  return delete_record(state, EntityType::Interaction, id, kInteractionNotFoundMessage);
}

}  // namespace quillory
