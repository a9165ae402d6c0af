#include "records/last_contact.h"

#include <utility>

#include "records/record_readers.h"

namespace quillory {

LastContactIndex::LastContactIndex(const IndexedSnapshot& records, LocalTime time)
    : time_(std::move(time)) {
  for (const DocumentRef& document : records.snapshot().documents) {
    const EntityDocument& interaction = *document;
    if (interaction.envelope.type != "interaction") continue;
    std::optional<std::string> occurred = record_optional_text(interaction, "occurred_at");
    if (!occurred) continue;
    std::optional<Timestamp> instant = time_.instant_of(*occurred);
    if (!instant || *instant > time_.now()) continue;
    const json::Value* people = record_field(interaction, "people");
    if (people == nullptr || !people->is_array()) continue;
    for (const json::Value& element : people->as_array()) {
      if (!element.is_object()) continue;
      std::optional<Uuid> person = reference_value(element.find("person_id"));
      if (!person) continue;
      auto [entry, added] = newest_interaction_.try_emplace(*person, LastContact{*occurred, instant});
      // Equal instants keep the first in snapshot order, so the text shown is stable.
      if (!added && *entry->second.instant < *instant) entry->second = LastContact{*occurred, instant};
    }
  }
}

std::optional<LastContact> LastContactIndex::of(const EntityDocument& person) const {
  std::optional<LastContact> best;
  if (std::optional<std::string> stored = record_optional_text(person, "last_contact_at")) {
    best = LastContact{*stored, time_.instant_of(*stored)};
  }
  auto found = newest_interaction_.find(person.envelope.id);
  if (found != newest_interaction_.end()) {
    if (!best || !best->instant || *best->instant < *found->second.instant) best = found->second;
  }
  return best;
}

std::optional<std::string> LastContactIndex::text_of(const EntityDocument& person) const {
  std::optional<LastContact> contact = of(person);
  if (!contact) return std::nullopt;
  return std::move(contact->text);
}

}  // namespace quillory
