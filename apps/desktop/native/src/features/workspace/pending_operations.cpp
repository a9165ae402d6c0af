#include "features/workspace/pending_operations.h"

#include <utility>
#include <variant>

#include "features/workspace/workspace_events.h"
#include "json/utf8.h"
#include "json/writer.h"
#include "model/entity_type.h"
#include "shapes/shape.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using shapes::field;
using V = PendingOperationView;
using F = PendingWriteField;

constexpr auto kField = shapes::shape<F>("PendingWriteField", field("field", &F::field),
                                         field("value", &F::value));

// Keys in byte order, as the page has always received them.
constexpr auto kView = shapes::shape<V>("PendingOperationView",
                                        field("created_at", &V::created_at),
                                        field("entity_id", &V::entity_id),
                                        field("entity_type", &V::entity_type),
                                        field("error", &V::error).omit_when_none(),
                                        field("expected_revision", &V::expected_revision),
                                        field("held", &V::held),
                                        field("held_code", &V::held_code),
                                        field("held_message", &V::held_message),
                                        field("name", &V::name),
                                        field("operation", &V::operation),
                                        field("operation_id", &V::operation_id),
                                        field("writes", &V::writes));

constexpr auto kReport = shapes::shape<RetryReport>("RetryReport",
                                                    field("committed", &RetryReport::committed),
                                                    field("still_pending", &RetryReport::still_pending));

const shapes::Registered kRegistered(kField, kView, kReport);

// The field a record of this kind is known by in a list: its name, or the title of a
// kind that has one instead.
std::string_view name_field(std::string_view type) {
  if (type == "interaction" || type == "reminder" || type == "archive") return "title";
  return "name";
}

std::optional<std::string> shown_value(const FieldMutation& change) {
  if (change.action == FieldMutation::Action::Remove) return std::nullopt;
  const std::string text =
      change.value.is_string() ? change.value.as_string() : json::to_compact(change.value);
  return std::string(json::utf8::leading(text, kShownValueChars));
}

void describe_write(const WriteEntityOperation& write, V& view) {
  view.operation = write.precondition.kind == WritePrecondition::Kind::Absent ? "create" : "update";
  for (const FieldChange& change : write.mutation.fields) {
    if (change.change.action == FieldMutation::Action::Preserve) continue;
    view.writes.push_back(F{change.key, shown_value(change.change)});
    if (change.key == name_field(write.mutation.envelope.type) && change.change.is_set() &&
        change.change.value.is_string()) {
      view.name = change.change.value.as_string();
    }
  }
  const BodyMutation& body = write.mutation.body;
  if (body.action == BodyMutation::Action::Set) {
    view.writes.push_back(F{"body", std::string(json::utf8::leading(body.value, kShownValueChars))});
  } else if (body.action == BodyMutation::Action::Remove) {
    view.writes.push_back(F{"body", std::nullopt});
  }
}

}  // namespace

PendingOperationView pending_operation_view(const PendingOperationRow& row) {
  V view;
  view.created_at = row.created_at;
  view.entity_id = row.entity_id;
  view.entity_type = row.entity_type;
  view.expected_revision = row.expected_revision;
  view.operation_id = row.operation_id;
  Result<QueuedWorkspaceOperation> operation = decode_pending_operation(row);
  if (!operation.ok()) {
    view.error = operation.error().message;
    view.held = true;
    view.held_code = std::string(error_code_text(operation.error().code));
    view.held_message = operation.error().message;
    return view;
  }
  if (row.hold) {
    view.held = true;
    view.held_code = std::string(error_code_text(row.hold->code));
    view.held_message = row.hold->message;
  }
  if (const auto* write = std::get_if<WriteEntityOperation>(&*operation)) {
    describe_write(*write, view);
  } else if (std::holds_alternative<WriteTombstoneOperation>(*operation)) {
    view.operation = "delete";
  } else {
    view.operation = "remove_file";
  }
  return view;
}

void write_json(const PendingWriteField& field, std::string& out) { kField.write(field, out); }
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

Result<NoData> discard_pending_operation(std::string operation_id, AppState& state) {
  if (Status discarded = state.workspace().discard_pending_operation(operation_id);
      !discarded.ok()) {
    return std::move(discarded).error();
  }
  // The record's writes behind the discarded one wait for the folder only now: they go out
  // here rather than on the next beat. Should that replay fail, the beat tries again.
  Result<std::optional<RetryReport>> replayed = state.workspace().retry_if_pending();
  RetryReport report;
  if (replayed.ok() && *replayed) report = std::move(**replayed);
  // The held writes changed: the page reads the queue again.
  announce_persistence(state, report);
  return NoData{};
}

}  // namespace quillory
