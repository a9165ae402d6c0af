#pragma once

// The writes that wait in the cache's queue because the workspace folder could not be
// reached when they were made, or because they cannot land (held): listing them, replaying
// them on the user's request, and discarding a held one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "cache/pending_queue.h"
#include "features/workspace/pending_record_names.h"
#include "shapes/mutation_result.h"
#include "workspace/write_results.h"

namespace quillory {

class AppState;

// One field a queued write would write ("body" for the record's text) and its value as
// text: a text as it is, any other value as its compact JSON, cut to kShownValueChars
// characters; none when the write removes the field. A field that refers to records
// (see PendingRecordNames::referred_names) has their names too, in the order it names them,
// null for a record no read or queued write names; the key is left out for any other field.
struct PendingWriteField {
  std::string field;
  std::optional<std::vector<std::optional<std::string>>> names;
  std::optional<std::string> value;
  bool operator==(const PendingWriteField&) const = default;
};
inline constexpr size_t kShownValueChars = 200;
void write_json(const PendingWriteField& field, std::string& out);

// One queued write as the page lists it; the stored operation text itself is not shown.
struct PendingOperationView {
  std::string created_at;
  std::string entity_id;
  std::string entity_type;
  // Why the stored operation cannot be read ("待提交操作解析失败：…"); the key is left out
  // when it can. Such a row is held.
  std::optional<std::string> error;
  std::optional<int64_t> expected_revision;  // null when none
  // Whether the write cannot land until the person settles it: it cannot be read, or its
  // last try met a conflict ("conflict") or another error than the folder being out of
  // reach. Only a held write can be discarded.
  bool held = false;
  std::optional<std::string> held_code;     // the error code's name; null when not held
  std::optional<std::string> held_message;  // the error's own words; null when not held
  // The record's name (or title) as the write sets it, else as the queue's earlier writes
  // or what reads show name the record; null when none does, or the row cannot be read.
  std::optional<std::string> name;
  // "create", "update", "delete" or "remove_file"; null when the row cannot be read.
  std::optional<std::string> operation;
  // The row's id, or "row:" and its row number for a row its id cannot tell apart (see
  // PendingOperationRow::operation_id): what a discard is given back.
  std::string operation_id;
  // What the write would write, in field order; empty for a delete or an unreadable row.
  std::vector<PendingWriteField> writes;
  bool operator==(const PendingOperationView&) const = default;
};
// The row as the list shows it. A write that gives its record no name is named by `names`
// (as the queue's earlier rows or what reads show name it); one that does teaches `names`
// that name. Without `names`, only the write itself names its record.
PendingOperationView pending_operation_view(const PendingOperationRow& row,
                                            PendingRecordNames& names);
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

// The body of `discard_pending_operation`: deletes one held queued write (the one the
// person chose to give up); the record then reads as the folder has it. The record's later
// writes, which waited behind it, are replayed at once, and the page hears of the changed
// queue through "persistence-changed". Answers null; the errors of
// WorkspaceService::discard_pending_operation, and nothing is deleted then.
Result<NoData> discard_pending_operation(std::string operation_id, AppState& state);

}  // namespace quillory
