#pragma once

// The record kinds a command reads and writes, declared beside its row:
//
//   command<&list_persons>("list_persons", {"query"},
//                          Reads{Person, Organization, Tag, Interaction}, Writes{})
//
// The page keys each read by the kinds its answer is made of and, once a write is answered,
// reads again what the write's kinds make stale; both come from these declarations, printed
// into the page's command types. A kind belongs in `reads` when a record of it, changed,
// added, removed or renamed, can change the answer; in `writes` when the command can write
// a file of it: a tombstone counts as the kind it deletes, a file of the attachments folder
// as an archive. app/record_access_test.cpp holds every row to what its body does: the
// reads of a command that reads only, and the writes of every command. A writing command's
// reads key nothing on the page (its answer is not kept) and say only what it looks at.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "model/entity_type.h"

namespace quillory {

class RecordKinds {
 public:
  constexpr RecordKinds() = default;
  constexpr RecordKinds(std::initializer_list<EntityType> kinds) {
    for (EntityType kind : kinds) bits_ |= bit(kind);
  }
  static constexpr RecordKinds every() {
    RecordKinds all;
    for (EntityType kind : kAllEntityTypes) all.bits_ |= bit(kind);
    return all;
  }

  constexpr bool has(EntityType kind) const { return (bits_ & bit(kind)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  // Every kind of `other` is one of these.
  constexpr bool covers(RecordKinds other) const { return (other.bits_ & ~bits_) == 0; }
  constexpr RecordKinds operator|(RecordKinds other) const {
    RecordKinds out;
    out.bits_ = static_cast<uint16_t>(bits_ | other.bits_);
    return out;
  }
  constexpr bool operator==(const RecordKinds&) const = default;

 private:
  static constexpr uint16_t bit(EntityType kind) {
    return static_cast<uint16_t>(1U << static_cast<unsigned>(kind));
  }
  uint16_t bits_ = 0;
};

// A workspace command that puts another folder's records in place of every record shown.
inline constexpr RecordKinds kEveryKind = RecordKinds::every();

// The two halves of a row's declaration, each of its own type so that a row cannot swap them.
// `Reads{}, Writes{}`: a command that neither reads nor writes a record of the workspace.
struct Reads : RecordKinds {
  using RecordKinds::RecordKinds;
  constexpr Reads() = default;
  constexpr explicit Reads(RecordKinds kinds) : RecordKinds(kinds) {}
};
struct Writes : RecordKinds {
  using RecordKinds::RecordKinds;
  constexpr Writes() = default;
  constexpr explicit Writes(RecordKinds kinds) : RecordKinds(kinds) {}
};

struct RecordAccess {
  RecordKinds reads;
  RecordKinds writes;
  constexpr bool operator==(const RecordAccess&) const = default;
};

// The name the page's queries give a kind's records, as the change events name their
// folders once mapped: the kind's folder ("relationship-types", "profile"), but "persons"
// for the people.
std::string_view page_kind_name(EntityType kind);

}  // namespace quillory
