#pragma once

// How a person's write request is made from what the page sends: a new person, the
// payload's changes, the legacy contact fields kept in step with the accounts, and the
// organization and tag links resolved against the records that exist.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_error.h"
#include "base/result.h"
#include "base/uuid.h"
#include "features/people/person_payload.h"
#include "json/value.h"
#include "model/document.h"
#include "model/mutation.h"
#include "records/record_index.h"

namespace quillory {

inline constexpr std::string_view kEmptyPersonNameMessage = "人员姓名不能为空。";

// A new person: random id, revision 1, stamped now by `actor`; `name` trimmed, importance
// 3, then the extra fields in order; an empty body. A blank name is a validation error.
Result<EntityMutation, CommandError> new_person_draft(
    const Uuid& actor, std::string_view name,
    std::vector<std::pair<std::string, json::Value>> extra = {});

// The payload's own fields: texts trimmed (blank removes the key), levels clamped into
// 1 to 5, accounts normalized and deciding the legacy fields, then `clear_fields`.
void apply_person_payload(EntityMutation& mutation, const PersonPayload& payload);

// For an update that does not send `social_accounts`: a legacy field the payload sends (or
// clears) replaces the stored accounts of its platform, and the changed list then stands
// in for the absent `social_accounts`.
void merge_legacy_accounts(const EntityDocument& stored, PersonPayload& payload);

// `organization_id` and `tag_ids` given by numeric id become the canonical UUID texts of
// the records they name. An unknown organization keeps the link as it was; unknown tags
// are dropped, and no tag left removes the key.
void resolve_person_references(EntityMutation& mutation, const PersonPayload& payload,
                               const IndexedSnapshot& records);

// Into 1 to 5.
int64_t clamp_level(int64_t value);

}  // namespace quillory
