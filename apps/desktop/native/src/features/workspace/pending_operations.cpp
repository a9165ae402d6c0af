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

// Keys in byte order.
constexpr auto kField = shapes::shape<F>("PendingWriteField", field("field", &F::field),
                                         field("names", &F::names).omit_when_none(),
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

std::optional<std::string> shown_value(const FieldMutation& change) {
  if (change.action == FieldMutation::Action::Remove) return std::nullopt;
  const std::string text =
      change.value.is_string() ? change.value.as_string() : json::to_compact(change.value);
  return std::string(json::utf8::leading(text, kShownValueChars));
}

// What the write writes. A new record has nothing to remove and no text before its first:
// a removal or an empty text in its write changes nothing, and is not listed.
void describe_write(const WriteEntityOperation& write, const PendingRecordNames& names, V& view) {
  const bool creates = write.precondition.kind == WritePrecondition::Kind::Absent;
  view.operation = creates ? "create" : "update";
  for (const FieldChange& change : write.mutation.fields) {
    if (change.change.action == FieldMutation::Action::Preserve) continue;
    if (creates && change.change.action == FieldMutation::Action::Remove) continue;
    F written{change.key, std::nullopt, shown_value(change.change)};
    if (change.change.is_set()) {
      written.names = names.referred_names(change.key, change.change.value);
    }
    view.writes.push_back(std::move(written));
    if (change.key == name_field(write.mutation.envelope.type) && change.change.is_set() &&
        change.change.value.is_string()) {
      view.name = change.change.value.as_string();
    }
  }
  const BodyMutation& body = write.mutation.body;
  if (body.action == BodyMutation::Action::Set && !(creates && body.value.empty())) {
    view.writes.push_back(
        F{"body", std::nullopt, std::string(json::utf8::leading(body.value, kShownValueChars))});
  } else if (body.action == BodyMutation::Action::Remove && !creates) {
    view.writes.push_back(F{"body", std::nullopt, std::nullopt});
  }
}

// The write gives its record no name: the record is named as the queue's earlier writes or
// reads name it. A name the write gives is the record's name for the rows after it.
void name_record(const PendingOperationRow& row, PendingRecordNames& names, V& view) {
  const std::optional<EntityType> kind = entity_type_from_name(row.entity_type);
  Result<Uuid, std::string> id = Uuid::parse(row.entity_id);
  if (!kind || !id.ok()) return;
  if (view.name) {
    names.learn(*kind, id.value(), *view.name);
  } else {
    view.name = names.name_of(id.value());
  }
}

}  // namespace

PendingOperationView pending_operation_view(const PendingOperationRow& row) {
  PendingRecordNames names;
  return pending_operation_view(row, names);
}

PendingOperationView pending_operation_view(const PendingOperationRow& row,
                                            PendingRecordNames& names) {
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
    describe_write(*write, names, view);
  } else if (std::holds_alternative<WriteTombstoneOperation>(*operation)) {
    view.operation = "delete";
  } else {
    view.operation = "remove_file";
  }
  name_record(row, names, view);
  return view;
}

void write_json(const PendingWriteField& field, std::string& out) { kField.write(field, out); }
void write_json(const PendingOperationView& view, std::string& out) { kView.write(view, out); }
void write_json(const RetryReport& report, std::string& out) { kReport.write(report, out); }

Result<std::vector<PendingOperationView>> get_pending_operations(AppState& state) {
  Result<std::vector<PendingOperationRow>> rows = state.workspace().list_pending_operations();
  if (!rows.ok()) return std::move(rows).error();
  // What reads show names the records; when they cannot be had (the folder out of reach),
  // the queue alone does.
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  PendingRecordNames names(records.ok() ? std::optional<IndexedSnapshot>(std::move(records).value())
                                        : std::nullopt);
  std::vector<PendingOperationView> out;
  out.reserve(rows->size());
  for (const PendingOperationRow& row : *rows) out.push_back(pending_operation_view(row, names));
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
