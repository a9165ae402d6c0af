#include "records/last_contact.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "records/record_readers.h"

namespace quillory {

// One interaction naming a person. `position` is the interaction's place in the snapshot:
// of equal instants the first in snapshot order is shown, so the text is stable.
struct ContactEntry {
  Timestamp instant;  // unset for a bare date, whose instant depends on the zone
  size_t position = 0;
  const std::string* text = nullptr;  // the interaction's `occurred_at`, in the snapshot
};

struct LastContactIndex::Contacts {
  struct Person {
    std::vector<ContactEntry> timed;  // newest first; equal instants in snapshot order
    std::vector<ContactEntry> dated;  // bare dates, in snapshot order
  };
  std::unordered_map<Uuid, Person, UuidHash> persons;
};

namespace {

std::shared_ptr<const LastContactIndex::Contacts> gather_contacts(const WorkspaceSnapshot& snapshot) {
  auto contacts = std::make_shared<LastContactIndex::Contacts>();
  // Any zone reads an RFC 3339 time the same; bare dates are set apart before it is asked.
  const LocalTime any_zone(Timestamp{}, LocalZone::utc());
  for (size_t position = 0; position < snapshot.documents.size(); ++position) {
    const EntityDocument& interaction = *snapshot.documents[position];
    if (interaction.envelope.type != "interaction") continue;
    const json::Value* occurred = record_field(interaction, "occurred_at");
    if (occurred == nullptr || !occurred->is_string() || occurred->as_string().empty()) continue;
    const std::string& text = occurred->as_string();
    const bool dated = is_bare_date(text);
    std::optional<Timestamp> instant;
    if (!dated) {
      instant = any_zone.instant_of(text);
      if (!instant) continue;
    }
    const json::Value* people = record_field(interaction, "people");
    if (people == nullptr || !people->is_array()) continue;
    for (const json::Value& element : people->as_array()) {
      if (!element.is_object()) continue;
      std::optional<Uuid> person = reference_value(element.find("person_id"));
      if (!person) continue;
      LastContactIndex::Contacts::Person& lists = contacts->persons[*person];
      ContactEntry entry{instant.value_or(Timestamp{}), position, &text};
      (dated ? lists.dated : lists.timed).push_back(entry);
    }
  }
  for (auto& [person, lists] : contacts->persons) {
    std::stable_sort(lists.timed.begin(), lists.timed.end(),
                     [](const ContactEntry& a, const ContactEntry& b) { return b.instant < a.instant; });
  }
  return contacts;
}

// The contacts of the snapshot last asked for stay with it: every index over the same
// snapshot, which is every one while the workspace does not change, takes them as they are.
std::shared_ptr<const LastContactIndex::Contacts> contacts_of(const IndexedSnapshot& records) {
  static std::mutex last_mutex;
  static std::weak_ptr<const WorkspaceSnapshot> last_snapshot;
  static std::shared_ptr<const LastContactIndex::Contacts> last_contacts;
  const std::shared_ptr<const WorkspaceSnapshot>& snapshot = records.shared_snapshot();
  {
    std::lock_guard lock(last_mutex);
    if (last_snapshot.lock() == snapshot && last_contacts) return last_contacts;
  }
  std::shared_ptr<const LastContactIndex::Contacts> contacts = gather_contacts(*snapshot);
  std::lock_guard lock(last_mutex);
  last_snapshot = snapshot;
  last_contacts = contacts;
  return contacts;
}

}  // namespace

LastContactIndex::LastContactIndex(const IndexedSnapshot& records, LocalTime time)
    : time_(std::move(time)), snapshot_(records.shared_snapshot()), contacts_(contacts_of(records)) {}

std::optional<LastContact> LastContactIndex::newest_interaction(const Uuid& person) const {
  auto found = contacts_->persons.find(person);
  if (found == contacts_->persons.end()) return std::nullopt;
  const Contacts::Person& lists = found->second;
  const Timestamp& now = time_.now();
  const ContactEntry* best = nullptr;
  Timestamp best_instant;
  for (const ContactEntry& entry : lists.timed) {
    if (now < entry.instant) continue;
    best = &entry;
    best_instant = entry.instant;
    break;
  }
  for (const ContactEntry& entry : lists.dated) {
    const std::optional<Timestamp> instant = time_.instant_of(*entry.text);
    if (!instant || now < *instant) continue;
    if (best == nullptr || best_instant < *instant ||
        (*instant == best_instant && entry.position < best->position)) {
      best = &entry;
      best_instant = *instant;
    }
  }
  if (best == nullptr) return std::nullopt;
  return LastContact{*best->text, best_instant};
}

std::optional<LastContact> LastContactIndex::of(const EntityDocument& person) const {
  std::optional<LastContact> best;
  if (std::optional<std::string> stored = record_optional_text(person, "last_contact_at")) {
    best = LastContact{*stored, time_.instant_of(*stored)};
  }
  std::optional<LastContact> newest = newest_interaction(person.envelope.id);
  if (newest) {
    if (!best || !best->instant || *best->instant < *newest->instant) best = std::move(newest);
  }
  return best;
}

std::optional<std::string> LastContactIndex::text_of(const EntityDocument& person) const {
  std::optional<LastContact> contact = of(person);
  if (!contact) return std::nullopt;
  return std::move(contact->text);
}

}  // namespace quillory
