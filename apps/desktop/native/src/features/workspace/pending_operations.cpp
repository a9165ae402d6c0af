#include "features/workspace/pending_operations.h"

#include <utility>

#include "features/workspace/workspace_events.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"

namespace quillory {

json::Value pending_operation_to_json(const PendingOperationRow& row) {
  json::Object object;
  object.push_back(json::Member{"created_at", json::Value(row.created_at)});
  object.push_back(json::Member{"entity_id", json::Value(row.entity_id)});
  object.push_back(json::Member{"entity_type", json::Value(row.entity_type)});
  object.push_back(json::Member{"expected_revision", row.expected_revision
                                                         ? json::Value::integer(*row.expected_revision)
                                                         : json::Value()});
  object.push_back(json::Member{"operation_id", json::Value(row.operation_id)});
  return json::Value(std::move(object));
}

Result<json::Value> get_pending_operations(AppState& state) {
  Result<std::vector<PendingOperationRow>> rows = state.workspace().list_pending_operations();
  if (!rows.ok()) return std::move(rows).error();
  json::Array out;
  out.reserve(rows->size());
  for (const PendingOperationRow& row : *rows) out.push_back(pending_operation_to_json(row));
  return json::Value(std::move(out));
}

Result<json::Value> retry_pending_operations(AppState& state) {
  Result<RetryReport> report = state.workspace().retry_queued_writes();
  if (!report.ok()) return std::move(report).error();
  announce_persistence(state, *report);
  return retry_report_to_json(*report);
}

}  // namespace quillory
