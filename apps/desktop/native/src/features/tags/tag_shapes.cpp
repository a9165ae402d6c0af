/*
 * Declares the JSON shapes of the tag payload, the list query, the full tag view and the profile
 * counts, and binds `read_json` and `write_json` to them. Payload and query are only read and view
 * and stats are only written. `build_tag_view` turns a stored tag record into a view and falls
 * back to empty text where the record has no text.
 */
#include "features/tags/tag_shapes.h"

#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = TagPayload;
using Q = TagQuery;
using V = TagView;
using S = TagStats;

// `name` is required while `color` and `description` may be missing. The tests show that a JSON
// array is read by position and must hold all three elements.
constexpr auto kPayload = shapes::shape<P>("TagPayload",
                                             field("name", &P::name),
                                             field("color", &P::color).optional(),
                                             field("description", &P::description).optional());

// Every field is optional, so `{}` decodes to an empty query, while an array form still needs
// exactly three elements.
constexpr auto kQuery = shapes::shape<Q>("TagQuery",
                                           field("q", &Q::q).optional(),
                                           field("limit", &Q::limit).optional(),
                                           field("offset", &Q::offset).optional());

// The field order is the key order of the written JSON, and an absent description is written as
// null.
constexpr auto kView = shapes::shape<V>("TagView",
                                          field("id", &V::id),
                                          field("name", &V::name),
                                          field("color", &V::color),
                                          field("description", &V::description).optional(),
                                          field("created_at", &V::created_at),
                                          field("updated_at", &V::updated_at));

constexpr auto kStats = shapes::shape<S>("TagStats",
                                           field("people_count", &S::people_count),
                                           field("project_count", &S::project_count),
                                           field("organization_count", &S::organization_count),
                                           field("relationship_count", &S::relationship_count));

const shapes::Registered kRegistered(kPayload, kQuery, kView, kStats);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, TagPayload& out) {
  return kPayload.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, TagQuery& out) {
  return kQuery.read(value, out);
}
void write_json(const TagView& view, std::string& out) { kView.write(view, out); }
void write_json(const TagStats& stats, std::string& out) { kStats.write(stats, out); }

// The tests show a null name or a numeric color coming back as "", and an empty description coming
// back as absent.
TagView build_tag_view(const EntityDocument& tag) {
  return {record_id(tag),
          record_text(tag, "name"),
          record_text(tag, "color"),
          record_optional_text(tag, "description"),
          record_text(tag, "created_at"),
          record_updated_at(tag)};
}

}  // namespace quillory
