/*
 * Turns a delete command into a tombstone write. The record is found by kind and numeric id
 * through find_for_write, and then its UUID and its revision as the snapshot shows it go to
 * delete_entity_result, with the device as the writer.
 */
#include "records/record_delete.h"

#include <utility>

#include "records/write_outcomes.h"
#include "state/app_state.h"

namespace quillory {

Result<MutationResult<NoData>> delete_record(AppState& state, const IndexedSnapshot& records,
                                             EntityType kind, int64_t numeric_id,
                                             std::string_view not_found_message,
                                             std::optional<Uuid> remove_attachment) {
  Result<const EntityDocument*> record = records.find_for_write(kind, numeric_id, not_found_message);
  // A missing record, a shared number or a folder refused at the boundary stops the delete here
  // with find_for_write's error, before anything is written.
  if (!record.ok()) return std::move(record).error();
  const EntityEnvelope& envelope = (*record)->envelope;
  return delete_entity_result(state, kind, envelope.id, envelope.revision, write_actor(state),
                              WritePrecondition::absent(), remove_attachment);
}

Result<MutationResult<NoData>> delete_record(AppState& state, EntityType kind, int64_t numeric_id,
                                             std::string_view not_found_message) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // This form passes no attachment, so no uploaded file is removed along with the record.
  return delete_record(state, *records, kind, numeric_id, not_found_message);
}

}  // namespace quillory
