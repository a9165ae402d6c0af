/*
 * Turns the candidates sent back from a preview into person writes, one per candidate, all checked
 * against a single snapshot loaded first. Each candidate is skipped, merged into the person it
 * matched, or created. apply_candidate fills the fields on both paths, but a merge trims values
 * and drops blank ones. A failed write becomes a warning and a skip instead of ending the batch,
 * and the metadata of the accepted writes is summed into one result.
 */
#include "features/import/import_apply.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/people/person_mutation.h"
#include "records/record_index.h"
#include "records/record_update.h"
#include "records/text_case.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

using Details = std::array<std::pair<std::string_view, const std::optional<std::string>*>, 6>;

// The pointers point into `candidate`, which must outlive the array. organization is not among the
// six, so neither path stores it.
Details details_of(const VCardCandidate& candidate) {
  return {{{"nickname", &candidate.nickname},
           {"phone", &candidate.phone},
           {"email", &candidate.email},
           {"city", &candidate.city},
           {"title", &candidate.title},
           {"notes", &candidate.notes}}};
}

void set(EntityMutation& mutation, std::string_view key, std::string value) {
  mutation.set_field(std::string(key), FieldMutation::set(json::Value(std::move(value))));
}

// The candidate's own fields, the source and the relationship type.
void apply_candidate(EntityMutation& mutation, const VCardCandidate& candidate,
                     const ApplyImportPayload& payload, bool merging) {
  set(mutation, "name", candidate.name);
  for (const auto& [key, value] : details_of(candidate)) {
    if (!*value) continue;
    if (merging) {
      // A merge adds what the contact knows; a blank detail never wipes a stored one.
      const std::string_view trimmed = trim_white_space(**value);
      if (!trimmed.empty()) set(mutation, key, std::string(trimmed));
    } else {
      set(mutation, key, **value);
    }
  }
  set(mutation, "source",
      candidate.source.value_or(payload.default_source.value_or(std::string(kDefaultImportSource))));
  if (candidate.relationship_type) {
    set(mutation, "relationship_type", *candidate.relationship_type);
  } else if (payload.default_relationship_type) {
    set(mutation, "relationship_type", *payload.default_relationship_type);
  }
}

}  // namespace

Result<MutationResult<ImportResult>> apply_vcard_import(ApplyImportPayload payload,
                                                        AppState& state) {
  const Uuid actor = write_actor(state);
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  // A failed load returns before any write.
  if (!records.ok()) return std::move(records).error();

  ImportResult result;
  std::vector<WriteMeta> metas;
  for (const VCardCandidate& candidate : payload.candidates) {
    // An explicit action overrides the preview's default_action. Any value other than "merge" or
    // "skip", the empty string included, creates a person.
    const std::string& action = candidate.action ? *candidate.action : candidate.default_action;
    // The name is trimmed only for this check; the name as sent is what gets stored.
    if (!candidate.selected || trim_white_space(candidate.name).empty() || action == "skip") {
      ++result.skipped;
      continue;
    }
    // This placeholder is always overwritten by one of the branches below.
    Result<WriteMeta> written = CommandError::internal("");
    const bool merging = action == "merge";
    if (merging) {
      const EntityDocument* person =
          candidate.matched_person_id
              ? records->find(EntityType::Person, *candidate.matched_person_id)
              : nullptr;
      if (person == nullptr) {
        result.warnings.push_back(candidate.name + std::string(kMergeTargetMissing));
        ++result.skipped;
        continue;
      }
      // Two persons sharing the number: the merge does not guess which one is meant.
      Result<const EntityDocument*> target =
          records->find_for_write(EntityType::Person, *candidate.matched_person_id, "");
      // A person whose file changed after the snapshot read it is not written. The resulting
      // conflict error becomes a warning below.
      if (target.ok()) {
        EntityMutation changes;
        apply_candidate(changes, candidate, payload, true);
        written = finish_batch_update(state, EntityType::Person, *person, std::move(changes));
      } else {
        written = std::move(target).error();
      }
    } else {
      Result<EntityMutation, CommandError> draft = new_person_draft(actor, candidate.name);
      if (draft.ok()) {
        EntityMutation mutation = std::move(draft).value();
        apply_candidate(mutation, candidate, payload, false);
        written = finish_batch_mutation(state, EntityType::Person, std::move(mutation),
                                        WritePrecondition::absent());
      } else {
        written = std::move(draft).error();
      }
    }
    if (!written.ok()) {
      result.warnings.push_back(candidate.name + std::string(kImportFailedPrefix) +
                                written.error().message);
      ++result.skipped;
      continue;
    }
    metas.push_back(std::move(written).value());
    // A queued write counts here just like a committed one.
    ++(merging ? result.persons_updated : result.persons_created);
  }

  // Tags are never written. A single warning is appended if the payload or any candidate carries
  // tags, even a skipped one, so this warning always comes after the per-candidate warnings.
  bool tagged = !payload.default_tags.empty();
  for (const VCardCandidate& candidate : payload.candidates) tagged = tagged || !candidate.tags.empty();
  if (tagged) result.warnings.emplace_back(kTagsNotImported);
  return summarize_batch_pending(std::move(result), std::move(metas));
}

}  // namespace quillory
