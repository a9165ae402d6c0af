/*
 * Declares the JSON shapes of the contact import payloads and of the import result, and exposes
 * read_json and write_json for them. Candidates and apply payloads are read with defaults for keys
 * that are missing. Native contacts are both read and written, and the import result is only
 * written. The shapes library does the field mapping, so each function here only picks its shape.
 */
#include "features/import/contact_import_shapes.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using C = VCardCandidate;
using A = ApplyImportPayload;
using N = NativeContactInput;
using P = ContactsPreviewPayload;
using R = ImportResult;

// name is the only field here with neither .optional() nor a default.
constexpr auto kCandidate =
    shapes::shape<C>("VCardCandidate",
                       field("temp_id", &C::temp_id).or_default(),
                       field("name", &C::name),
                       field("nickname", &C::nickname).optional(),
                       field("phone", &C::phone).optional(),
                       field("email", &C::email).optional(),
                       field("city", &C::city).optional(),
                       field("organization", &C::organization).optional(),
                       field("title", &C::title).optional(),
                       field("notes", &C::notes).optional(),
                       field("matched_person_id", &C::matched_person_id).optional(),
                       field("matched_person_name", &C::matched_person_name).optional(),
                       field("default_action", &C::default_action).or_default(&vcard_candidate_default_action),
                       field("action", &C::action).optional(),
                       field("selected", &C::selected).or_default(true),
                       field("relationship_type", &C::relationship_type).optional(),
                       field("source", &C::source).optional(),
                       field("tags", &C::tags).or_default(),
                       field("warnings", &C::warnings).or_default());

constexpr auto kApply =
    shapes::shape<A>("ApplyImportPayload",
                       field("candidates", &A::candidates).also_key("items").or_default(),
                       field("default_relationship_type", &A::default_relationship_type).optional(),
                       field("default_source", &A::default_source).optional(),
                       field("default_tags", &A::default_tags).or_default());

// As in the candidate shape, name is the one field without .optional().
constexpr auto kContact = shapes::shape<N>("NativeContactInput",
                                             field("name", &N::name),
                                             field("nickname", &N::nickname).optional(),
                                             field("phone", &N::phone).optional(),
                                             field("email", &N::email).optional(),
                                             field("city", &N::city).optional(),
                                             field("organization", &N::organization).optional(),
                                             field("title", &N::title).optional(),
                                             field("notes", &N::notes).optional());

// contacts carries no modifier, so it has neither a default nor .optional().
constexpr auto kPreview =
    shapes::shape<P>("ContactsPreviewPayload", field("contacts", &P::contacts));

// Only written: no read_json below uses kResult.
constexpr auto kResult = shapes::shape<R>("ImportResult",
                                            field("persons_created", &R::persons_created),
                                            field("persons_updated", &R::persons_updated),
                                            field("organizations_created", &R::organizations_created),
                                            field("tags_created", &R::tags_created),
                                            field("skipped", &R::skipped),
                                            field("warnings", &R::warnings));

// Registers the five shapes through one namespace-scope object.
const shapes::Registered kRegistered(kCandidate, kApply, kContact, kPreview, kResult);

}  // namespace

// Passed by address to the candidate shape as the default for default_action.
std::string vcard_candidate_default_action() { return "create"; }

// Each read_json hands the value to its shape's read and returns that optional text unchanged.
std::optional<std::string> read_json(const json::Value& value, VCardCandidate& out) {
  return kCandidate.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ApplyImportPayload& out) {
  return kApply.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, NativeContactInput& out) {
  return kContact.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ContactsPreviewPayload& out) {
  return kPreview.read(value, out);
}
// No writer exists here for ApplyImportPayload or ContactsPreviewPayload.
void write_json(const VCardCandidate& candidate, std::string& out) { kCandidate.write(candidate, out); }
void write_json(const NativeContactInput& contact, std::string& out) { kContact.write(contact, out); }
void write_json(const ImportResult& result, std::string& out) { kResult.write(result, out); }

}  // namespace quillory
