#pragma once

// When the user was last in touch with each person. No command writes a person's
// `last_contact_at` when an interaction is logged, so the stored value alone would leave
// everyone "not contacted" forever. A person's last contact is therefore the later of the
// stored value and the newest interaction, at or before now, that names the person;
// compared as instants, worked out once per snapshot, and never written back.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/timestamp.h"
#include "base/uuid.h"
#include "model/document.h"
#include "records/local_time.h"
#include "records/record_index.h"

namespace quillory {

struct LastContact {
  // The time as written where it came from: the stored `last_contact_at` or the
  // interaction's `occurred_at`.
  std::string text;
  // None when the text denotes no instant (a stored value another tool wrote badly).
  std::optional<Timestamp> instant;
  bool operator==(const LastContact&) const = default;
};

class LastContactIndex {
 public:
  // Each person's interactions, ordered by instant, are worked out once per snapshot and
  // shared by every index over it; the clock only picks from them. Interactions whose time
  // denotes no instant (RFC 3339, or a bare date at the start of that local day) or lies
  // after now do not count.
  LastContactIndex(const IndexedSnapshot& records, LocalTime time);

  // The interactions that name each person, as far as no clock is needed to know them.
  struct Contacts;

  const LocalTime& time() const { return time_; }
  const Timestamp& now() const { return time_.now(); }

  // None when the person has neither a stored last contact nor a counted interaction. A
  // stored text that denotes no instant stands only while no interaction counts.
  std::optional<LastContact> of(const EntityDocument& person) const;
  // The text that views show as `last_contact_at`.
  std::optional<std::string> text_of(const EntityDocument& person) const;

 private:
  // The newest interaction at or before now that names the person.
  std::optional<LastContact> newest_interaction(const Uuid& person) const;

  LocalTime time_;
  // Held so that the texts the contacts point at live as long as this index.
  std::shared_ptr<const WorkspaceSnapshot> snapshot_;
  std::shared_ptr<const Contacts> contacts_;
};

}  // namespace quillory
