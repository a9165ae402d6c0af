#include "features/workspace/pending_operations.h"

#include <utility>

#include "features/workspace/workspace_events.h"
#include "shapes/shape.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using shapes::field;
using V = PendingOperationView;

// Keys in byte order, as the page has always received them.
constexpr auto kView = shapes::shape<V>("PendingOperationView",
                                        field("created_at", &V::created_at),
                                        field("entity_id", &V::entity_id),
                                        field("entity_type", &V::entity_type),
                                        field("error", &V::error).omit_when_none(),
                                        field("expected_revision", &V::expected_revision),
                                        field("operation_id", &V::operation_id));

constexpr auto kReport = shapes::shape<RetryReport>("RetryReport",
                                                    field("committed", &RetryReport::committed),
                                                    field("still_pending", &RetryReport::still_pending));

const shapes::Registered kRegistered(kView, kReport);

}  // namespace

PendingOperationView pending_operation_view(const PendingOperationRow& row) {
  Result<QueuedWorkspaceOperation> operation = decode_pending_operation(row);
  std::optional<std::string> error;
  if (!operation.ok()) error = operation.error().message;
  return {row.created_at,         row.entity_id,   row.entity_type, std::move(error),
          row.expected_revision, row.operation_id};
}

void write_json(const PendingOperationView& view, std::string& out) { kView.write(view, out); }
void write_json(const RetryReport& report, std::string& out) { kReport.write(report, out); }

Result<std::vector<PendingOperationView>> get_pending_operations(AppState& state) {
  Result<std::vector<PendingOperationRow>> rows = state.workspace().list_pending_operations();
  if (!rows.ok()) return std::move(rows).error();
  std::vector<PendingOperationView> out;
  out.reserve(rows->size());
  for (const PendingOperationRow& row : *rows) out.push_back(pending_operation_view(row));
  return out;
}

Result<RetryReport> retry_pending_operations(AppState& state) {
  Result<RetryReport> report = state.workspace().retry_queued_writes();
  if (!report.ok()) return std::move(report).error();
  announce_persistence(state, *report);
  return report;
}

}  // namespace quillory
