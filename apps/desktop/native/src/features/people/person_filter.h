#pragma once

// Which persons the person list shows for a query. Each given criterion must hold; none
// given lets every person through.

#include <vector>

#include "features/people/person_query.h"
#include "model/document.h"
#include "records/last_contact.h"
#include "records/record_index.h"

namespace quillory {

// The person records in snapshot order.
std::vector<const EntityDocument*> collect_person_records(const IndexedSnapshot& records);

// `q` (never trimmed): its Unicode lower-case within the lower-cased name, nickname,
// wechat, email or notes, or within an account's platform, account or label; or `q` as
// written within the phone. The other criteria as their names say; `tag_id` is one of the
// person's tags, `stale_only` the sixty-day rule on the derived last contact, and a false
// `is_starred` or `stale_only` filters nothing.
bool person_matches(const EntityDocument& person, const PersonQuery& query,
                    const LastContactIndex& contacts);

std::vector<const EntityDocument*> filter_persons(const std::vector<const EntityDocument*>& persons,
                                                  const PersonQuery& query,
                                                  const LastContactIndex& contacts);

}  // namespace quillory
