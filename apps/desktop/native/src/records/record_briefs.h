#pragma once

// The short reference forms made from the stored record they name, read leniently: a
// record without a name gives the empty name, an optional text that is empty or of another
// JSON type gives none. The record must exist; a holder that names a missing record writes
// null or leaves the entry out instead.

#include "model/document.h"
#include "shapes/briefs.h"

namespace quillory {

// id, `name`, `avatar`.
PersonBrief person_brief_of(const EntityDocument& person);
// id, `name`, `title`, organization none.
PersonTitleBrief person_title_brief_of(const EntityDocument& person);
// id, `name`, `type`, `industry`, `region`.
OrganizationBrief organization_brief_of(const EntityDocument& organization);
// id, `name`, `color` ("" when the tag has none).
TagRef tag_ref_of(const EntityDocument& tag);
// id, `name`.
NamedRef named_ref_of(const EntityDocument& record);

}  // namespace quillory
