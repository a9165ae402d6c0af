#pragma once

// The short reference forms made from the stored record they name, read leniently: a
// record without a name gives the empty name, an optional text that is empty or of another
// JSON type gives none. The record must exist; a holder that names a missing record writes
// null or leaves the entry out instead.

#include <string_view>

#include "model/document.h"
#include "shapes/briefs.h"

namespace quillory {

// The field that keeps an organization's own type ("公司", "学校", ...). Views and payloads
// call it `type`, but a record file cannot keep a field of that name: `type` is the
// envelope key naming the record's kind, which wins when the file is written and is taken
// out again when it is read, so the organization's type would be lost on every write.
inline constexpr std::string_view kOrganizationTypeField = "organization_type";

// id, `name`, `avatar`.
PersonBrief person_brief_of(const EntityDocument& person);
// id, `name`, `title`, organization none.
PersonTitleBrief person_title_brief_of(const EntityDocument& person);
// id, `name`, `type` (kOrganizationTypeField), `industry`, `region`.
OrganizationBrief organization_brief_of(const EntityDocument& organization);
// id, `name`, `color` ("" when the tag has none).
TagRef tag_ref_of(const EntityDocument& tag);
// id, `name`.
NamedRef named_ref_of(const EntityDocument& record);

}  // namespace quillory
