#pragma once

// Whom the user has lost touch with: nobody in touch for sixty days (of 86,400 seconds),
// judged by the derived last contact. A person with no last contact, or one whose stored
// time denotes no instant and no interaction since, counts as stale.

#include <cstdint>

#include "base/timestamp.h"
#include "model/document.h"
#include "records/last_contact.h"

namespace quillory {

inline constexpr int64_t kStaleAfterSeconds = 5'184'000;

// `now` minus sixty days.
Timestamp stale_cutoff(Timestamp now);

// Stale when the record has no fields at all, has no last contact with an instant, or
// its last contact lies strictly before the cut-off of the index's now.
bool is_stale_person(const EntityDocument& person, const LastContactIndex& contacts);

}  // namespace quillory
