/*
 * Binds the three interaction structs to their JSON shapes and exposes the read and write entry
 * points the commands call. Each shape names the JSON key for a struct member, and the order of
 * its fields is also the positional layout: an array input is matched to fields by index, as the
 * tests decode arrays of exactly 11 and 8 elements. Fields marked optional may be absent or null
 * on reading; every other field must be present. kRegistered hands all three shapes to
 * shapes::Registered once, when this file's statics are constructed.
 */
#include "features/interactions/interaction_shapes.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = InteractionPayload;
using Q = InteractionQuery;
using V = InteractionView;

// Positional form: index 0 to 2 are title, interaction_type and occurred_at, the only required
// fields, then the eight optional ones in this order. Reordering this list changes which array
// element fills which member.
constexpr auto kPayload =
    shapes::shape<P>("InteractionPayload",
                       field("title", &P::title),
                       field("interaction_type", &P::interaction_type),
                       field("occurred_at", &P::occurred_at),
                       field("summary", &P::summary).optional(),
                       field("details", &P::details).optional(),
                       field("next_action", &P::next_action).optional(),
                       field("next_follow_up_at", &P::next_follow_up_at).optional(),
                       field("mood", &P::mood).optional(),
                       field("person_ids", &P::person_ids).optional(),
                       field("organization_ids", &P::organization_ids).optional(),
                       field("project_ids", &P::project_ids).optional());

// Every query field is optional, so "{}" decodes to an empty query, but the array form still needs
// all eight positions.
constexpr auto kQuery = shapes::shape<Q>("InteractionQuery",
                                           field("q", &Q::q).optional(),
                                           field("person_id", &Q::person_id).optional(),
                                           field("project_id", &Q::project_id).optional(),
                                           field("interaction_type", &Q::interaction_type).optional(),
                                           field("date_from", &Q::date_from).optional(),
                                           field("date_to", &Q::date_to).optional(),
                                           field("limit", &Q::limit).optional(),
                                           field("offset", &Q::offset).optional());

// The view is written in this key order. Optional members without a value are written as null, and
// persons, organizations and projects, being plain vectors, are always written, as [] when empty.
constexpr auto kView = shapes::shape<V>("InteractionView",
                                          field("id", &V::id),
                                          field("title", &V::title),
                                          field("interaction_type", &V::interaction_type),
                                          field("occurred_at", &V::occurred_at),
                                          field("summary", &V::summary).optional(),
                                          field("details", &V::details).optional(),
                                          field("next_action", &V::next_action).optional(),
                                          field("next_follow_up_at", &V::next_follow_up_at).optional(),
                                          field("mood", &V::mood).optional(),
                                          field("created_at", &V::created_at),
                                          field("updated_at", &V::updated_at),
                                          field("persons", &V::persons),
                                          field("organizations", &V::organizations),
                                          field("projects", &V::projects));

// Built during static initialization of this file, before any read or write call can use the
// shapes.
const shapes::Registered kRegistered(kPayload, kQuery, kView);

}  // namespace

// Answers the decode error text produced by kPayload, which the tests compare against messages
// such as "missing field `title`".
std::optional<std::string> read_json(const json::Value& value, InteractionPayload& out) {
  return kPayload.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, InteractionQuery& out) {
  return kQuery.read(value, out);
}
// Serializes through kView, so the key order and null handling above apply.
void write_json(const InteractionView& view, std::string& out) { kView.write(view, out); }

}  // namespace quillory
