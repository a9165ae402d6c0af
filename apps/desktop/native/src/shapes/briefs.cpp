/*
 * Keeps one field table per brief type and routes each write_json overload through its table, so
 * the key order and null handling of a brief live in a single place. Fields marked optional hold
 * std::optional values and are written as null when empty, as the goldens show; the other fields
 * are written as they are. kRegistered hands all seven tables to shapes::Registered as a
 * namespace-scope object.
 */
#include "shapes/briefs.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;

// The order of the field calls is the order of keys in the JSON: id, name, avatar.
constexpr auto kPersonBrief = shapes::shape<PersonBrief>(
    "PersonBrief",
    field("id", &PersonBrief::id),
    field("name", &PersonBrief::name),
    field("avatar", &PersonBrief::avatar).optional());

// Same layout as PersonBrief, with title in place of avatar.
constexpr auto kPersonTitleRef = shapes::shape<PersonTitleRef>(
    "PersonTitleRef",
    field("id", &PersonTitleRef::id),
    field("name", &PersonTitleRef::name),
    field("title", &PersonTitleRef::title).optional());

constexpr auto kOrganizationBrief = shapes::shape<OrganizationBrief>(
    "OrganizationBrief",
    field("id", &OrganizationBrief::id),
    field("name", &OrganizationBrief::name),
    field("type", &OrganizationBrief::type).optional(),
    field("industry", &OrganizationBrief::industry).optional(),
    field("region", &OrganizationBrief::region).optional());

// The organization field nests a whole OrganizationBrief, written with all of its own keys, or
// null when absent.
constexpr auto kPersonTitleBrief = shapes::shape<PersonTitleBrief>(
    "PersonTitleBrief",
    field("id", &PersonTitleBrief::id),
    field("name", &PersonTitleBrief::name),
    field("title", &PersonTitleBrief::title).optional(),
    field("organization", &PersonTitleBrief::organization).optional());

// Color has no optional marker, so an empty color is written as an empty string, never as null.
constexpr auto kTagRef = shapes::shape<TagRef>(
    "TagRef",
    field("id", &TagRef::id),
    field("name", &TagRef::name),
    field("color", &TagRef::color));

constexpr auto kNamedRef = shapes::shape<NamedRef>(
    "NamedRef",
    field("id", &NamedRef::id),
    field("name", &NamedRef::name));

constexpr auto kProjectBrief = shapes::shape<ProjectBrief>(
    "ProjectBrief",
    field("id", &ProjectBrief::id),
    field("name", &ProjectBrief::name),
    field("status", &ProjectBrief::status).optional());

// Constructed during static initialization with all seven tables.
const shapes::Registered kRegistered(kPersonBrief, kPersonTitleRef, kOrganizationBrief,
                                     kPersonTitleBrief, kTagRef, kNamedRef, kProjectBrief);

}  // namespace

// Each overload only forwards to its table; no brief has writing code of its own.
void write_json(const PersonBrief& brief, std::string& out) { kPersonBrief.write(brief, out); }
void write_json(const PersonTitleRef& ref, std::string& out) { kPersonTitleRef.write(ref, out); }
void write_json(const OrganizationBrief& brief, std::string& out) {
  kOrganizationBrief.write(brief, out);
}
void write_json(const PersonTitleBrief& brief, std::string& out) {
  kPersonTitleBrief.write(brief, out);
}
void write_json(const TagRef& ref, std::string& out) { kTagRef.write(ref, out); }
void write_json(const NamedRef& ref, std::string& out) { kNamedRef.write(ref, out); }
void write_json(const ProjectBrief& brief, std::string& out) { kProjectBrief.write(brief, out); }

}  // namespace quillory
