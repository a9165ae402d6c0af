#pragma once

// Every record of the connected workspace as the commands see it, with the problems met
// while reading the folder.

#include <cstdint>
#include <string>
#include <vector>

#include "base/command_error.h"
#include "workspace/document_index.h"

namespace quillory {

// The number is what the page and diagnostics receive.
enum class ScanStatus : uint8_t {
  Complete = 0,              // no issue, every folder read
  Partial = 1,               // at least one issue, or a folder left unread
  TombstonesUnreadable = 2,  // the tombstone root could not be read; no record was read
};

// One problem of a scan. No retryable flag and no context: it describes, it does not fail.
struct ScanIssue {
  std::string path;  // relative to the root, "/" separators
  std::string message;
  ErrorCode code = ErrorCode::CorruptData;
  bool operator==(const ScanIssue&) const = default;
};

struct WorkspaceSnapshot {
  // Ordered by type text, then id bytes; records that exist only in the queue follow, in
  // queue order. Each id appears once.
  std::vector<DocumentRef> documents;
  // Ordered by path, then message.
  std::vector<ScanIssue> issues;
  ScanStatus status = ScanStatus::Complete;

  // Id -> position in `documents`. Kept current by the scan and the queue overlay; whoever
  // changes `documents` otherwise calls reindex().
  DocumentIndex<Uuid, UuidHash> by_id;
  // Free for the layer that names records by number: it fills it once per snapshot with
  // by_number.rebuild(documents, number_of) and then looks records up in constant time.
  DocumentIndex<uint64_t> by_number;
  // Snapshots that share a nonzero layout hold records of the same type and id at the same
  // positions, so what was worked out from those alone (an index by number) holds for each
  // of them. 0: not known. Whoever changes `documents` otherwise sets it to 0.
  uint64_t layout = 0;

  // The record with this id, or null.
  const EntityDocument* find(const Uuid& id) const;
  // Rebuilds by_id from `documents` and clears by_number.
  void reindex();
  // Sets the status to Partial unless it already says something.
  void mark_partial();
};

// A layout no snapshot had before.
uint64_t new_snapshot_layout();

// Sorts issues by (path, message), keeping the recorded order of equal ones.
void sort_scan_issues(std::vector<ScanIssue>& issues);

}  // namespace quillory
