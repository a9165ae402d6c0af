#pragma once

// What the workspace service answers for a write and for a replay of the queue.

#include <string>
#include <variant>
#include <vector>

#include "json/value.h"
#include "storage/mutation_outcome.h"

namespace quillory {

struct WorkspaceWriteResult {
  // The write reached the folder: Created, Updated or Unchanged, never Conflict.
  struct Applied {
    MutationOutcome outcome;
    bool operator==(const Applied&) const = default;
  };
  // The folder could not be reached, or a held row of the record keeps the write back
  // (`behind_held`); the write waits in the queue under this id.
  struct Queued {
    std::string operation_id;
    bool behind_held = false;
    bool operator==(const Queued&) const = default;
  };

  std::variant<Applied, Queued> value;
  // What the write left undone on purpose, one line each: a file it was to remove that a
  // live archive names is kept.
  std::vector<std::string> warnings;

  bool is_queued() const { return std::holds_alternative<Queued>(value); }
  bool operator==(const WorkspaceWriteResult&) const = default;
};

struct RetryReport {
  // Operation ids, in queue order, of the queued writes that reached the folder in this
  // run and left the queue.
  std::vector<std::string> committed;
  // Operation ids, in queue order, that stay queued: the folder is still unavailable, the
  // row is held, or it waits behind an earlier row of its record that stayed.
  std::vector<std::string> still_pending;
  // Operation ids, in queue order, of the rows that cannot be read (also in still_pending):
  // they stay queued, hold back the other rows of their record alone, and are tried again
  // at every replay. Not part of the JSON form.
  std::vector<std::string> unreadable;
  // What the replayed writes left undone on purpose, one line each (see
  // WorkspaceWriteResult::warnings). Not part of the JSON form.
  std::vector<std::string> warnings;
  // Operation ids, in queue order, of the rows held once this run was done (also in
  // still_pending): each cannot be read, or met a conflict or another error than the folder
  // being out of reach when it was last tried. Not part of the JSON form.
  std::vector<std::string> held;
  // Whether this run held a row, held one for another reason, or saw a held row land. Not
  // part of the JSON form: the page reads the holds from the list of queued writes.
  bool holds_changed = false;
  bool operator==(const RetryReport&) const = default;
};

// {"committed": [...], "still_pending": [...]}: the answer of the retry command and the
// payload of the event that tells the page the queue changed.
json::Value retry_report_to_json(const RetryReport& report);

}  // namespace quillory
