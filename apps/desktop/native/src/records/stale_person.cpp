/*
 * Decides whether a person is stale. A person is stale with no fields, with no last contact that
 * has an instant, or with a last contact strictly before the index's now minus sixty days.
 */
#include "records/stale_person.h"

#include <algorithm>

namespace quillory {

Timestamp stale_cutoff(Timestamp now) {
  return Timestamp::from_unix(now.unix_seconds() - kStaleAfterSeconds,
                              std::min<uint32_t>(now.nanos, 999'999'999));
}

bool is_stale_person(const EntityDocument& person, const LastContactIndex& contacts) {
  if (person.fields.empty()) return true;
  std::optional<LastContact> contact = contacts.of(person);
  if (!contact || !contact->instant) return true;
  return *contact->instant < stale_cutoff(contacts.now());
}

}  // namespace quillory
