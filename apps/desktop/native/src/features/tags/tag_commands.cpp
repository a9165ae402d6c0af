/*
 * Implements the tag commands over the workspace records. Listing loads a fresh indexed snapshot,
 * filters tag records by name and pages them. Create builds a new-record mutation and previews its
 * view from the materialized mutation. Update finds the record, builds only the fields that change
 * and previews the merged record. Delete is handed to delete_record. Create and update finish
 * through finish_mutation or finish_update, which are given the view built before the write.
 */
#include "features/tags/tag_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/local_time.h"
#include "records/record_create.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "records/record_update.h"
#include "records/text_case.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

// Wraps text in a JSON value for set_field; the key and the text are moved out of the parameters.
void set_text(EntityMutation& mutation, std::string key, std::string text) {
  set_field(mutation, std::move(key), json::Value(std::move(text)));
}

// A description is stored without the blanks around it, whichever screen sent it, so the same
// edit stores the same text; a blank one is the empty text, which reads as no description.
void set_description(EntityMutation& mutation, const std::optional<std::string>& description) {
  // An absent description leaves the field untouched, and update relies on this to keep the stored
  // one.
  if (description) set_text(mutation, "description", std::string(trim_white_space(*description)));
}

}  // namespace

Result<Page<TagView>> list_tags(TagQuery query, AppState& state) {
  // A load failure is returned unchanged.
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  std::vector<const EntityDocument*> matching;
  for (const DocumentRef& document : records->snapshot().documents) {
    // Other kinds share the snapshot, so records are filtered by envelope type. q is matched as
    // given, untrimmed and in any case, anywhere in the name.
    if (document->envelope.type != entity_type_name(EntityType::Tag)) continue;
    if (query.q && !contains_ignoring_case(record_text(*document, "name"), *query.q)) continue;
    matching.push_back(document.get());
  }
  // Views only for the window; the total counts every match.
  Page<const EntityDocument*> window =
      make_page(std::move(matching), page_window(query.limit, query.offset));
  // The page reports the limit and offset as page_window settled them, so a requested limit of 300
  // comes back as 200.
  Page<TagView> page;
  page.total = window.total;
  page.limit = window.limit;
  page.offset = window.offset;
  page.items.reserve(window.items.size());
  for (const EntityDocument* tag : window.items) page.items.push_back(build_tag_view(*tag));
  return page;
}

Result<MutationResult<TagView>> create_tag(TagPayload payload, AppState& state) {
  // One clock reading serves the envelope and both time fields, so a new tag's created_at equals
  // its updated_at.
  const Timestamp now = LocalTime::current().now();
  const json::Value now_text = written_time(now);
  EntityMutation mutation = new_record_mutation(EntityType::Tag, now, state);
  set_text(mutation, "name", std::move(payload.name));
  // The default colour is written into the record, not only shown.
  set_text(mutation, "color", payload.color.value_or(std::string(kDefaultTagColor)));
  set_description(mutation, payload.description);
  set_field(mutation, "created_at", now_text);
  set_field(mutation, "updated_at", now_text);
  // The view is built from the mutation before the write, so the result carries it even when the
  // write is queued instead of committed.
  TagView view = build_tag_view(materialize_mutation(mutation));
  return finish_mutation(state, EntityType::Tag, std::move(mutation), WritePrecondition::absent(),
                         std::move(view));
}

Result<MutationResult<TagView>> update_tag(int64_t id, TagPayload payload, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // A missing tag fails with the kTagNotFound text.
  Result<const EntityDocument*> found = records->find_for_write(EntityType::Tag, id, kTagNotFound);
  if (!found.ok()) return std::move(found).error();
  const EntityDocument& tag = **found;

  // changes holds only the fields to replace. updated_record merges them over the stored tag, so
  // created_at and unknown keys survive.
  EntityMutation changes;
  // The envelope time and the written updated_at field come from one clock reading.
  changes.envelope.updated_at = LocalTime::current().now();
  set_text(changes, "name", std::move(payload.name));
  // Colour is replaced only when given, and its form is not checked.
  if (payload.color) set_text(changes, "color", std::move(*payload.color));
  set_description(changes, payload.description);
  set_field(changes, "updated_at", written_time(changes.envelope.updated_at));
  TagView view = build_tag_view(updated_record(tag, changes));
  return finish_update(state, EntityType::Tag, tag, std::move(changes), std::move(view));
}

// Records that refer to the tag, such as a person's tag_ids, are left as they are.
Result<MutationResult<NoData>> delete_tag(int64_t id, AppState& state) {
  return delete_record(state, EntityType::Tag, id, kTagNotFound);
}

}  // namespace quillory
