#pragma once

// The two previews of an import: contacts the page supplies, each matched against the
// persons of the workspace, and every person offered as a candidate to merge into.

#include <cstddef>

#include "base/result.h"
#include "features/import/contact_import_shapes.h"
#include "records/record_index.h"
#include "state/app_state.h"

namespace quillory {

struct ContactsPreview {
  std::vector<VCardCandidate> items;
  int64_t total = 0;
  std::vector<std::string> warnings;
  bool operator==(const ContactsPreview&) const = default;
};
void write_json(const ContactsPreview& preview, std::string& out);

// The first person, in snapshot order, with the contact's phone, else with its e-mail,
// else with its name, all compared byte for byte (a person matching by an earlier test
// wins even when a later person matches by an earlier-listed one). `position` counts from 0.
VCardCandidate match_contact_candidate(const NativeContactInput& contact, size_t position,
                                       const IndexedSnapshot& records);

// A stored person as a candidate to merge into itself.
VCardCandidate person_as_import_candidate(const EntityDocument& person);

Result<ContactsPreview> preview_contacts_import(ContactsPreviewPayload payload, AppState& state);
Result<ContactsPreview> preview_vcard_import(AppState& state);

}  // namespace quillory
