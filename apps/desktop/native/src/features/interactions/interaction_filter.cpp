/*
 * Decides which interactions a list query keeps. The constructor reads the query once: it
 * lower-cases `q`, resolves `project_id` to a UUID or marks the project as missing, and turns the
 * range ends into order keys in the local zone. matches then checks title text, person, project,
 * type and finally the time range against each record, rejecting it at the first failed condition.
 * Only the range check needs the record's own order key.
 */
#include "features/interactions/interaction_filter.h"

#include "records/numeric_id.h"
#include "records/record_readers.h"
#include "records/text_case.h"

namespace quillory {
namespace {

// Some `people` entry names the person with this number, whether or not that person
// still exists.
bool names_person(const EntityDocument& interaction, int64_t person) {
  // A record with no `people` field, or one that is not a list, names nobody.
  const json::Value* people = record_field(interaction, "people");
  if (people == nullptr || !people->is_array()) return false;
  for (const json::Value& entry : people->as_array()) {
    const std::optional<Uuid> id = reference_value(entry.find("person_id"));
    // The entry's UUID is turned into its number directly, with no lookup, so a person whose
    // record is gone still matches, and an upper-case UUID text matches too.
    if (id && numeric_id(*id) == person) return true;
  }
  return false;
}

// Only the list form of `project_ids` counts here.
bool names_project(const EntityDocument& interaction, const Uuid& project) {
  const json::Value* ids = record_field(interaction, "project_ids");
  // A single-string `project_ids` fails here, as the filter test expects.
  if (ids == nullptr || !ids->is_array()) return false;
  for (const json::Value& element : ids->as_array()) {
    const std::optional<Uuid> id = reference_value(&element);
    if (id && *id == project) return true;
  }
  return false;
}

}  // namespace

InteractionFilter::InteractionFilter(const InteractionQuery& query, const IndexedSnapshot& records,
                                     const LocalTime& local)
    : query_(query), local_(local) {
  // The query text is lowered once here, and each title once per record in matches.
  if (query.q) lowered_q_ = to_lower(*query.q);
  if (query.project_id) {
    if (const EntityDocument* project = records.find(EntityType::Project, *query.project_id)) {
      project_ = project->envelope.id;
    } else {
      // A project number with no record makes matches reject every interaction.
      project_missing_ = true;
    }
  }
  if (query.date_from) from_key_ = local.order_key(*query.date_from);
  if (query.date_to) {
    // A bare-day upper end becomes the start of the next local day, used as an exclusive bound. In
    // UTC+8, a date_to of 2026-12-14 keeps every record before 12-14T16:00Z.
    if (const auto next_day = local.start_of_next_day(*query.date_to)) {
      to_key_ = local.order_key(next_day->to_rfc3339());
      to_exclusive_ = true;
    } else {
      // Any other upper end is an inclusive instant.
      to_key_ = local.order_key(*query.date_to);
    }
  }
}

bool InteractionFilter::matches(const EntityDocument& interaction) const {
  if (query_.q && !(to_lower(record_text(interaction, "title")).find(lowered_q_) != std::string::npos)) return false;
  if (query_.person_id && !names_person(interaction, *query_.person_id)) return false;
  if (query_.project_id && (project_missing_ || !names_project(interaction, *project_))) return false;
  if (query_.interaction_type && record_text(interaction, "interaction_type") != *query_.interaction_type) {
    return false;
  }
  // Without a range, the record's time is never keyed.
  if (!from_key_ && !to_key_) return true;
  const std::string occurred = local_.order_key(record_text(interaction, "occurred_at"));
  if (from_key_ && occurred < *from_key_) return false;
  // Order keys compare as instants, so < and > on the strings give earlier and later.
  if (to_key_ && (to_exclusive_ ? occurred >= *to_key_ : occurred > *to_key_)) return false;
  return true;
}

}  // namespace quillory
