/*
 * Builds the candidate lists that the import page reviews, each from one snapshot of the
 * workspace. Each contact the page supplies is matched against the stored persons by phone, e-mail
 * or name, and is proposed for merge if it matches or for create if not. The other preview offers
 * every stored person as a candidate to merge into itself. A preview is written through a shape
 * that fixes its key order.
 */
#include "features/import/import_candidates.h"

#include <string>
#include <utility>

#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = ContactsPreview;

// The keys are written in this order: items, total, warnings.
constexpr auto kPreview = shapes::shape<P>("ContactsPreview",
                                           field("items", &P::items),
                                           field("total", &P::total),
                                           field("warnings", &P::warnings));

// An empty or non-string stored value never matches, so a person stored with phone "" is never a
// phone match.
bool text_field_equals(const EntityDocument& person, std::string_view key, const std::string& value) {
  const json::Value* stored = record_field(person, key);
  return stored != nullptr && stored->is_string() && !stored->as_string().empty() &&
         stored->as_string() == value;
}

const shapes::Registered kRegistered(kPreview);

}  // namespace

void write_json(const ContactsPreview& preview, std::string& out) { kPreview.write(preview, out); }

VCardCandidate match_contact_candidate(const NativeContactInput& contact, size_t position,
                                       const IndexedSnapshot& records) {
  // An absent or empty phone or e-mail on the contact takes no part in matching; the name always
  // does.
  const bool by_phone = contact.phone && !contact.phone->empty();
  const bool by_email = contact.email && !contact.email->empty();
  const EntityDocument* match = nullptr;
  for (const DocumentRef& document : records.snapshot().documents) {
    const EntityDocument& person = *document;
    if (person.envelope.type != entity_type_name(EntityType::Person)) continue;
    // All three tests run on each person in turn, so the first person in snapshot order that
    // passes any of them wins. Comparisons are exact, with no trimming or case folding.
    if ((by_phone && text_field_equals(person, "phone", *contact.phone)) ||
        (by_email && text_field_equals(person, "email", *contact.email)) ||
        record_text(person, "name") == contact.name) {
      match = &person;
      break;
    }
  }
  VCardCandidate candidate;
  candidate.temp_id = "contact-" + std::to_string(position);
  candidate.name = contact.name;
  candidate.nickname = contact.nickname;
  candidate.phone = contact.phone;
  candidate.email = contact.email;
  candidate.city = contact.city;
  candidate.organization = contact.organization;
  candidate.title = contact.title;
  candidate.notes = contact.notes;
  if (match != nullptr) {
    candidate.matched_person_id = record_id(*match);
    candidate.matched_person_name = record_text(*match, "name");
    candidate.default_action = "merge";
  } else {
    candidate.default_action = "create";
  }
  // The explicit action starts out equal to the proposed default.
  candidate.action = candidate.default_action;
  candidate.selected = true;
  candidate.source = "contacts";
  return candidate;
}

VCardCandidate person_as_import_candidate(const EntityDocument& person) {
  VCardCandidate candidate;
  // The temp id is the person's entity id rather than a position.
  candidate.temp_id = record_entity_id(person);
  candidate.name = record_text(person, "name");
  // An empty stored text comes back absent, so phone "" becomes null. organization is not filled.
  candidate.nickname = record_optional_text(person, "nickname");
  candidate.phone = record_optional_text(person, "phone");
  candidate.email = record_optional_text(person, "email");
  candidate.city = record_optional_text(person, "city");
  candidate.title = record_optional_text(person, "title");
  candidate.notes = record_optional_text(person, "notes");
  candidate.matched_person_id = record_id(person);
  candidate.matched_person_name = candidate.name;
  candidate.default_action = "merge";
  candidate.action = "merge";
  candidate.selected = true;
  candidate.source = "workspace";
  return candidate;
}

Result<ContactsPreview> preview_contacts_import(ContactsPreviewPayload payload, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  ContactsPreview preview;
  // Positions count from 0 in payload order. Each contact scans every person, so the work grows
  // with contacts times persons.
  preview.items.reserve(payload.contacts.size());
  for (size_t i = 0; i < payload.contacts.size(); ++i) {
    preview.items.push_back(match_contact_candidate(payload.contacts[i], i, *records));
  }
  // warnings is never filled here, so it is written as [].
  preview.total = static_cast<int64_t>(preview.items.size());
  return preview;
}

Result<ContactsPreview> preview_vcard_import(AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  ContactsPreview preview;
  for (const DocumentRef& document : records->snapshot().documents) {
    if (document->envelope.type != entity_type_name(EntityType::Person)) continue;
    preview.items.push_back(person_as_import_candidate(*document));
  }
  preview.total = static_cast<int64_t>(preview.items.size());
  return preview;
}

}  // namespace quillory
