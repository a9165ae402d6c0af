/*
 * Declares the JSON shape of each project type once and routes every read_json and write_json
 * overload through it. Each shape lists its fields in a fixed order, and that order is both the
 * positional layout accepted when the input is an array and the key order written out. Fields
 * marked optional accept a missing key or null and become nullopt; the rest must be present with
 * the right type. A fault anywhere, even inside one member entry, fails the whole read with an
 * error text.
 */
#include "features/projects/project_shapes.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using PP = ProjectPersonPayload;
using PO = ProjectOrganizationPayload;
using P = ProjectPayload;
using Q = ProjectQuery;
using V = ProjectView;
using S = ProjectSummary;

// A person entry decodes from an object, where unknown keys are ignored and key order is free, or
// from an array of exactly four elements in this order, with notes given as null when unset.
constexpr auto kPersonEntry = shapes::shape<PP>("ProjectPersonPayload",
                                                  field("person_id", &PP::person_id),
                                                  field("role", &PP::role),
                                                  field("influence_level", &PP::influence_level),
                                                  field("notes", &PP::notes).optional());

// The array form takes three positions: organization_id, role, notes.
constexpr auto kOrganizationEntry =
    shapes::shape<PO>("ProjectOrganizationPayload",
                        field("organization_id", &PO::organization_id),
                        field("role", &PO::role),
                        field("notes", &PO::notes).optional());

// Only name, status and priority are required, yet the array form still needs all twelve
// positions. An eleven-element array fails, while nulls fill the optional ones. Each entry of
// people and organizations goes through the entry shapes above and may itself be an object or an
// array.
constexpr auto kPayload =
    shapes::shape<P>("ProjectPayload",
                       field("name", &P::name),
                       field("category", &P::category).optional(),
                       field("status", &P::status),
                       field("priority", &P::priority),
                       field("description", &P::description).optional(),
                       field("notes", &P::notes).optional(),
                       field("start_at", &P::start_at).optional(),
                       field("expected_close_at", &P::expected_close_at).optional(),
                       field("closed_at", &P::closed_at).optional(),
                       field("tag_ids", &P::tag_ids).optional(),
                       field("people", &P::people).optional(),
                       field("organizations", &P::organizations).optional());

// Every key is optional, so an empty object decodes to a query with nothing set; the array form
// takes nine positions. Values are not range-checked here, so a negative offset decodes as given.
constexpr auto kQuery = shapes::shape<Q>("ProjectQuery",
                                           field("q", &Q::q).optional(),
                                           field("category", &Q::category).optional(),
                                           field("status", &Q::status).optional(),
                                           field("priority", &Q::priority).optional(),
                                           field("tag_id", &Q::tag_id).optional(),
                                           field("person_id", &Q::person_id).optional(),
                                           field("organization_id", &Q::organization_id).optional(),
                                           field("limit", &Q::limit).optional(),
                                           field("offset", &Q::offset).optional());

// Written keys follow this order exactly, as the golden texts in the tests pin. Unset optional
// texts are written as null and an empty tags list as [].
constexpr auto kView = shapes::shape<V>("ProjectView",
                                          field("id", &V::id),
                                          field("name", &V::name),
                                          field("category", &V::category).optional(),
                                          field("status", &V::status),
                                          field("priority", &V::priority),
                                          field("description", &V::description).optional(),
                                          field("notes", &V::notes).optional(),
                                          field("start_at", &V::start_at).optional(),
                                          field("expected_close_at", &V::expected_close_at).optional(),
                                          field("closed_at", &V::closed_at).optional(),
                                          field("created_at", &V::created_at),
                                          field("updated_at", &V::updated_at),
                                          field("tags", &V::tags),
                                          field("people_count", &V::people_count),
                                          field("organization_count", &V::organization_count));

// Same key order as kView with tags left out.
constexpr auto kSummary = shapes::shape<S>("ProjectSummary",
                                             field("id", &S::id),
                                             field("name", &S::name),
                                             field("category", &S::category).optional(),
                                             field("status", &S::status),
                                             field("priority", &S::priority),
                                             field("description", &S::description).optional(),
                                             field("notes", &S::notes).optional(),
                                             field("start_at", &S::start_at).optional(),
                                             field("expected_close_at", &S::expected_close_at).optional(),
                                             field("closed_at", &S::closed_at).optional(),
                                             field("created_at", &S::created_at),
                                             field("updated_at", &S::updated_at),
                                             field("people_count", &S::people_count),
                                             field("organization_count", &S::organization_count));

// Constructed once, during static initialization, from all six shapes of this file.
const shapes::Registered kRegistered(kPersonEntry, kOrganizationEntry, kPayload, kQuery, kView,
                                     kSummary);

}  // namespace

// Each reader hands the value to its shape and passes back the shape's result, which carries the
// decode error text, for example missing field `status`.
std::optional<std::string> read_json(const json::Value& value, ProjectPersonPayload& out) {
  return kPersonEntry.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ProjectOrganizationPayload& out) {
  return kOrganizationEntry.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ProjectPayload& out) {
  return kPayload.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ProjectQuery& out) {
  return kQuery.read(value, out);
}
// The writers emit the shape's fields into out in declared order.
void write_json(const ProjectView& view, std::string& out) { kView.write(view, out); }
void write_json(const ProjectSummary& summary, std::string& out) { kSummary.write(summary, out); }

}  // namespace quillory
