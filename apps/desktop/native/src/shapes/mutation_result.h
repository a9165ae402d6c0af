#pragma once

// The result of every command that writes records: the data the page shows, whether the
// write reached the workspace folder or waits in the local queue, the queued operation's
// id, and warnings. Written by shapes/envelope_writers.h.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shapes/mutation_warning.h"

namespace quillory {

enum class Persistence : uint8_t { Committed = 0, PendingWorkspace = 1 };

// "committed" or "pending_workspace", as a JSON string.
void write_json(Persistence persistence, std::string& out);

// The data of a command that answers none (the deletes); always written as null.
struct NoData {
  bool operator==(const NoData&) const = default;
};
void write_json(const NoData& none, std::string& out);

template <class T>
struct MutationResult {
  std::optional<T> data;
  Persistence persistence = Persistence::Committed;
  // Only for a queued write; the key is left out when there is none.
  std::optional<std::string> operation_id;
  std::vector<MutationWarning> warnings;
};

}  // namespace quillory
