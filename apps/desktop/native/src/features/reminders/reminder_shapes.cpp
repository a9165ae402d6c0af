/*
 * Binds the reminder structs to their JSON forms by declaring each shape once as a constant: the
 * key, the member, and whether the field may be absent. The read and write functions below only
 * forward to these shapes. Keys are listed in member order, and the tests show this is both the
 * key order of a written view and the element order of the array form a reader accepts. All four
 * shapes are also passed to shapes::Registered.
 */
#include "features/reminders/reminder_shapes.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = ReminderPayload;
using Q = ReminderQuery;
using S = SnoozePayload;
using V = ReminderView;

// Title, type and due date are required. The four links, status and notes may be missing or null,
// and then they stay empty optionals.
constexpr auto kPayload = shapes::shape<P>("ReminderPayload",
                                             field("title", &P::title),
                                             field("reminder_type", &P::reminder_type),
                                             field("due_at", &P::due_at),
                                             field("person_id", &P::person_id).optional(),
                                             field("organization_id", &P::organization_id).optional(),
                                             field("interaction_id", &P::interaction_id).optional(),
                                             field("project_id", &P::project_id).optional(),
                                             field("status", &P::status).optional(),
                                             field("notes", &P::notes).optional());

// Every filter is optional, so {} decodes to a query with all three fields empty.
constexpr auto kQuery = shapes::shape<Q>("ReminderQuery",
                                           field("status", &Q::status).optional(),
                                           field("person_id", &Q::person_id).optional(),
                                           field("project_id", &Q::project_id).optional());

// Only due_at is declared, so any other key in a snooze object is passed over on reading, even one
// with a wrong type.
constexpr auto kSnooze = shapes::shape<S>("SnoozePayload", field("due_at", &S::due_at));

// The view also marks fields optional, yet writing still emits every key and puts null for an
// empty optional. status and effective_status are plain strings and always carry text.
constexpr auto kView = shapes::shape<V>("ReminderView",
                                          field("id", &V::id),
                                          field("title", &V::title),
                                          field("reminder_type", &V::reminder_type),
                                          field("due_at", &V::due_at),
                                          field("person_id", &V::person_id).optional(),
                                          field("organization_id", &V::organization_id).optional(),
                                          field("interaction_id", &V::interaction_id).optional(),
                                          field("project_id", &V::project_id).optional(),
                                          field("status", &V::status),
                                          field("effective_status", &V::effective_status),
                                          field("notes", &V::notes).optional(),
                                          field("created_at", &V::created_at),
                                          field("updated_at", &V::updated_at),
                                          field("person", &V::person).optional(),
                                          field("organization", &V::organization).optional(),
                                          field("project", &V::project).optional());

// A namespace-scope object, built during static initialization from all four shapes.
const shapes::Registered kRegistered(kPayload, kQuery, kSnooze, kView);

}  // namespace

// The returned text, when present, is the decode message that the tests compare, such as "missing
// field `title`".
std::optional<std::string> read_json(const json::Value& value, ReminderPayload& out) {
  return kPayload.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ReminderQuery& out) {
  return kQuery.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, SnoozePayload& out) {
  return kSnooze.read(value, out);
}
// Writes through the same field list, so the key order above is the order clients receive.
void write_json(const ReminderView& view, std::string& out) { kView.write(view, out); }

}  // namespace quillory
