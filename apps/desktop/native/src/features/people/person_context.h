#pragma once

// A person as the views show it within one snapshot: the stored fields by the lenient
// readings, the organization and the tags looked up among the records that exist (a
// person with an organization never shows as unlinked), and the derived last contact.

#include <optional>
#include <vector>

#include "features/people/person_summary.h"
#include "features/people/person_view.h"
#include "features/people/tagged_person.h"
#include "model/document.h"
#include "records/last_contact.h"
#include "records/record_index.h"
#include "shapes/briefs.h"

namespace quillory {

// The organization record the person links to, by UUID text or by numeric id; none when
// there is no link or no such organization.
const EntityDocument* person_organization_record(const EntityDocument& person,
                                                 const IndexedSnapshot& records);
std::optional<OrganizationBrief> person_organization(const EntityDocument& person,
                                                     const IndexedSnapshot& records);
// The tags that exist, in stored order, each once.
std::vector<TagRef> person_tags(const EntityDocument& person, const IndexedSnapshot& records);

class PersonContext {
 public:
  PersonContext(const IndexedSnapshot& records, const LastContactIndex& contacts)
      : records_(records), contacts_(contacts) {}

  const IndexedSnapshot& records() const { return records_; }
  const LastContactIndex& contacts() const { return contacts_; }

  PersonView view(const EntityDocument& person) const;
  PersonSummary summary(const EntityDocument& person) const;
  TaggedPerson tagged(const EntityDocument& person) const;

 private:
  const IndexedSnapshot& records_;
  const LastContactIndex& contacts_;
};

}  // namespace quillory
