#pragma once

// The writes that wait in the cache's queue because the workspace folder could not be
// reached when they were made: listing them, and replaying them on the user's request.

#include <vector>

#include "base/result.h"
#include "cache/pending_queue.h"
#include "json/value.h"

namespace quillory {

class AppState;

// {created_at, entity_id, entity_type, expected_revision (null when none), operation_id};
// the stored operation itself is not shown.
json::Value pending_operation_to_json(const PendingOperationRow& row);

// The body of `get_pending_operations`: the queue in its order.
Result<json::Value> get_pending_operations(AppState& state);

// The body of `retry_pending_operations`: replays the queue and answers the report
// {committed, still_pending}, which also goes to the page as "persistence-changed". A
// replay that stops on an error answers it and sends nothing.
Result<json::Value> retry_pending_operations(AppState& state);

}  // namespace quillory
