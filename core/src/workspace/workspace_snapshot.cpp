/*
 * Implements the snapshot's id lookup and index upkeep, hands out fresh layout numbers from one
 * process-wide counter, and orders scan issues.
 */
#include "workspace/workspace_snapshot.h"

#include <algorithm>
#include <atomic>

namespace quillory {

const EntityDocument* WorkspaceSnapshot::find(const Uuid& id) const {
  std::optional<size_t> position = by_id.position(id);
  return position ? documents[*position].get() : nullptr;
}

void WorkspaceSnapshot::reindex() {
  by_id.rebuild(documents, [](const EntityDocument& document) { return document.envelope.id; });
  by_number.clear();
}

void WorkspaceSnapshot::mark_partial() {
  if (status == ScanStatus::Complete) status = ScanStatus::Partial;
}

uint64_t new_snapshot_layout() {
  static std::atomic<uint64_t> last{0};
  // The counter starts at 0 and the + 1 makes the first layout 1, so 0 keeps meaning "not known";
  // relaxed order is enough because only uniqueness matters.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void sort_scan_issues(std::vector<ScanIssue>& issues) {
  std::stable_sort(issues.begin(), issues.end(), [](const ScanIssue& a, const ScanIssue& b) {
    if (a.path != b.path) return a.path < b.path;
    return a.message < b.message;
  });
}

}  // namespace quillory
