/*
 * Builds the write request for a record that is not stored yet, plus two helpers that add one
 * field change to it. A caller takes one Timestamp and passes it to both new_record_mutation and
 * written_time, so the envelope and the time fields hold the same instant.
 */
#include "records/record_create.h"

#include <string>
#include <utility>

#include "records/write_outcomes.h"

namespace quillory {

EntityMutation new_record_mutation(EntityType kind, const Timestamp& now, const AppState& state) {
  EntityMutation mutation;
  mutation.envelope.schema_version = 1;
  mutation.envelope.type = std::string(entity_type_name(kind));
  mutation.envelope.id = Uuid::random_v4();
  mutation.envelope.revision = 1;
  mutation.envelope.updated_at = now;
  mutation.envelope.updated_by = write_actor(state);
  mutation.body = BodyMutation::set(std::string());
  return mutation;
}

json::Value written_time(const Timestamp& now) { return json::Value(now.to_rfc3339_offset()); }

// A later set or remove of the same key replaces the earlier change rather than adding a second
// one.
void set_field(EntityMutation& mutation, std::string key, json::Value value) {
  mutation.set_field(std::move(key), FieldMutation::set(std::move(value)));
}

void remove_field(EntityMutation& mutation, std::string key) {
  mutation.set_field(std::move(key), FieldMutation::remove());
}

}  // namespace quillory
