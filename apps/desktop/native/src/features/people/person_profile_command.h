#pragma once

// get_person_profile: what the person detail screen shows in one answer.

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "features/people/person_profile.h"
#include "records/last_contact.h"
#include "records/record_index.h"
#include "state/app_state.h"

namespace quillory {

// Whether the record's `people` list has an object whose `person_id` is the person's UUID
// in any text form.
bool record_people_contains(const EntityDocument& record, const Uuid& person);

// The newest five interactions naming the person, by the instant of `occurred_at`, newest
// first; equal instants keep snapshot order, and times that name no instant come last.
std::vector<ProfileInteraction> collect_profile_interactions(const IndexedSnapshot& records,
                                                             const Uuid& person,
                                                             const LocalTime& time);

// The whole profile of a person record within the snapshot.
PersonProfile person_profile_of(const EntityDocument& person, const IndexedSnapshot& records,
                                const LastContactIndex& contacts);

Result<PersonProfile> get_person_profile(int64_t id, AppState& state);

}  // namespace quillory
