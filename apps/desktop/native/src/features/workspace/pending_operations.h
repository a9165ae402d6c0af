#pragma once

// The writes that wait in the cache's queue because the workspace folder could not be
// reached when they were made: listing them, and replaying them on the user's request.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "cache/pending_queue.h"
#include "workspace/write_results.h"

namespace quillory {

class AppState;

// One queued write as the page lists it; the stored operation itself is not shown.
struct PendingOperationView {
  std::string created_at;
  std::string entity_id;
  std::string entity_type;
  // Why the stored operation cannot be read ("待提交操作解析失败：…"); the key is left out
  // when it can. Such a row stays queued and is tried again at every replay.
  std::optional<std::string> error;
  std::optional<int64_t> expected_revision;  // null when none
  std::string operation_id;
  bool operator==(const PendingOperationView&) const = default;
};
PendingOperationView pending_operation_view(const PendingOperationRow& row);
void write_json(const PendingOperationView& view, std::string& out);

// {committed, still_pending}, as the "persistence-changed" event carries it too.
void write_json(const RetryReport& report, std::string& out);

// The body of `get_pending_operations`: the queue in its order.
Result<std::vector<PendingOperationView>> get_pending_operations(AppState& state);

// The body of `retry_pending_operations`: replays the queue and answers the report, which
// also goes to the page as "persistence-changed". A replay that stops on an error answers
// it and sends nothing.
Result<RetryReport> retry_pending_operations(AppState& state);

}  // namespace quillory
