#pragma once

// The queue of writes that could not reach the workspace folder, kept in the cache
// database until they are replayed. Rows belong to the workspace they were made for (the
// manifest's workspace_id): every routine here reads or changes only that workspace's
// rows, and rows of other workspaces stay as they are. One record of one workspace has at
// most one waiting row that can be read: a newer queued write replaces the older ones.
//
// A row that cannot land is held: it cannot be read (a later release's kind of write, a
// damaged text, a column of another storage class), or the last replay that tried it met a
// conflict or another error than the folder being out of reach. A held row is never
// replaced or dropped by a newer write: the rows of its record wait behind it until it
// lands or the person discards it. Why a row is held is kept with the row, so that the next
// start knows it before any replay.
//
// A held row's write is kept wrapped ({"operation":"held","write":<the write>}): a release
// that knows no holds keeps only each record's newest row that it can read when it opens the
// cache, and would drop a held row that has a later row of its record without a word. To
// such a release the wrapped row is a later release's write, which it keeps.
//
// Every lookup of one record's rows is made by the database on an index of the entity
// columns' text, so a write costs the same however long the queue is.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "cache/workspace_cache.h"
#include "model/queued_operation.h"

namespace quillory {

inline constexpr std::string_view kRevisionOutOfRangeMessage =
    "待提交操作 revision 超出 SQLite 整数范围。";
inline constexpr std::string_view kDecodeErrorPrefix = "待提交操作解析失败：";

// The entity_type of a queued removal of an attachment file, whose entity_id is the file's
// name: no kind of record has this name.
inline constexpr std::string_view kAttachmentRowType = "attachment";

// Why a queued row cannot land, as the last replay that tried it found: the error's code
// and message.
struct RowHold {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
  bool operator==(const RowHold&) const = default;
};

// The name a row is listed under, when its id cannot tell it apart from the others, before
// its row number (SQLite's rowid): "row:12". No id this program gives (a UUID) begins so.
inline constexpr std::string_view kRowNumberPrefix = "row:";

struct PendingOperationRow {
  // The name the row is listed, held, replaced, deleted and discarded under: its id (UUID v4
  // text), or kRowNumberPrefix and its row number when the id cannot tell it apart (a table
  // another program remade without its constraints): the id is NULL or of another storage
  // class, another row of the workspace has it too, or it begins as such a name does. No two
  // rows of a workspace share a name, and a routine given one acts on that row alone. This
  // program never renumbers rows, and a number names only a row listed under it.
  std::string operation_id;
  // The envelope's type text for a write_entity, the kind's name for a write_tombstone,
  // kAttachmentRowType for a remove_attachment.
  std::string entity_type;
  std::string entity_id;  // canonical id text
  // The precondition's revision when it is `matches`.
  std::optional<int64_t> expected_revision;
  std::string operation_json;  // compact JSON of the operation
  std::string created_at;      // RFC 3339 ending in "+00:00"; set when the row is put
  // Why the row as stored cannot be read when a column holds another storage class than its
  // own (another program wrote it, or the file was damaged); the columns then hold the
  // text SQLite gives for them. Such a row is unreadable, as one whose text does not decode.
  std::optional<std::string> damage;
  // The entity_type or entity_id column is NULL (only another program can leave that): the
  // row's record is the one its operation names, if that can be read.
  bool unnamed = false;
  // Why the last replay that tried the row could not land it; none when it has not been
  // held. A row that cannot be read is held whether or not a replay has said so yet.
  std::optional<RowHold> hold;
  bool operator==(const PendingOperationRow&) const = default;
};

// The record a queued row writes: its kind's name (kAttachmentRowType for a file) and id.
struct QueuedRecord {
  std::string type;
  std::string id;
  auto operator<=>(const QueuedRecord&) const = default;
};
QueuedRecord record_of(const QueuedWorkspaceOperation& operation);
// A row's record: its entity columns, or, for a row without them, the record its operation
// names when that can be read. None when neither tells: such a row holds only itself.
std::optional<QueuedRecord> record_of(const PendingOperationRow& row);

// Whether the operation deletes a record and removes a file with it: such a delete is put
// into the queue ahead of its try (see workspace/pending_replay.h).
bool removes_a_file(const QueuedWorkspaceOperation& operation);

// The row that would be queued, without created_at. Error: "待提交操作 revision 超出 SQLite
// 整数范围。" (validation) when the precondition's revision does not fit a signed 64-bit
// integer.
Result<PendingOperationRow> encode_queued_operation(std::string operation_id,
                                                    const QueuedWorkspaceOperation& operation);
// The operation kept in the row's operation_json. Error: "待提交操作解析失败：" + the
// reader's detail, or the row's damage (corrupt_data).
Result<QueuedWorkspaceOperation> decode_pending_operation(const PendingOperationRow& row);
// Whether the row is held: it cannot be read, or a replay could not land it.
bool is_held(const PendingOperationRow& row);

// The operation text as a held row keeps it, and the stored text's write, wrapped or not.
std::string held_operation_json(std::string_view operation_json);
std::string_view unwrapped_operation_json(std::string_view stored);

// In one transaction: deletes the record's rows that can be read and are not held, stamps
// created_at with the current time and inserts the row. On failure the queue is as before.
Status put_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                             const PendingOperationRow& row);
// Inserts the row, stamped as put_pending_operation does, and leaves the record's other
// rows: for a write queued ahead of being tried, which replaces them (put_pending_operation)
// only once it has to wait.
Status add_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                             const PendingOperationRow& row);
// The workspace's rows in queue order: created_at, then operation_id. A damaged row is
// among them, with its damage; only a failure of the database fails the list.
Result<std::vector<PendingOperationRow>> select_pending_operations(WorkspaceCache& cache,
                                                                   const Uuid& workspace_id);
// The rows of one record (see record_of), in queue order.
Result<std::vector<PendingOperationRow>> select_rows_of_record(WorkspaceCache& cache,
                                                               const Uuid& workspace_id,
                                                               std::string_view entity_type,
                                                               std::string_view entity_id);
inline constexpr std::string_view kNoSuchQueuedRowMessage = "待提交操作不存在。";
// Deletes the row listed under this name (see PendingOperationRow::operation_id).
// "待提交操作不存在。" (not_found) when no row is.
Status delete_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                                std::string_view operation_id);
// Puts `row`'s operation (its operation_json and expected_revision) in place of the one kept
// under its name; the row keeps its time and its place. Not found as delete_pending_operation.
Status replace_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                                 const PendingOperationRow& row);
// Deletes the record's rows that can be read and are not held: a write of that record that
// reached the folder makes them stale.
Status delete_pending_operations_of_record(WorkspaceCache& cache, const Uuid& workspace_id,
                                           std::string_view entity_type,
                                           std::string_view entity_id);
// Whether a row of the record is held: every later write of the record waits behind it.
Result<bool> record_is_held(WorkspaceCache& cache, const Uuid& workspace_id,
                            std::string_view entity_type, std::string_view entity_id);
inline constexpr std::string_view kNotHeldMessage = "待提交操作未被搁置，不能丢弃。";
// Deletes the held row listed under this name, and why it was held with it: the record then
// reads as the folder has it with the record's later queued writes, which the next replay
// tries. Errors: "待提交操作不存在。" (not_found) when no row of the workspace is listed under
// it (a second click, or a replay that landed it first), "待提交操作未被搁置，不能丢弃。"
// (validation) when the row is not held; nothing is deleted.
Status discard_held_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                              std::string_view operation_id);
// Keeps why `row` (the row listed under its name) is held (none: it is not), with its write
// wrapped while it is held. Not found as delete_pending_operation.
Status set_pending_hold(WorkspaceCache& cache, const Uuid& workspace_id,
                        const PendingOperationRow& row, const std::optional<RowHold>& hold);
// Whether the workspace has a queued row.
Result<bool> has_pending_operations(WorkspaceCache& cache, const Uuid& workspace_id);
// Whether the beat's replay (the one that leaves held rows alone) would try a row: one that
// can be read, is not held and whose record records_kept_back does not keep back. A queue
// where nothing can land answers false, so the beat touches nothing and tells nobody.
Result<bool> has_waiting_operations(WorkspaceCache& cache, const Uuid& workspace_id);

// One queued row with its decoded operation, or the decoding error of that row alone.
struct QueuedOperationEntry {
  PendingOperationRow row;
  Result<QueuedWorkspaceOperation> operation;
};

// Whether a row of pending_operations is listed under its row number rather than its id, in
// SQL. Another row with the same id is found on the table's key, which only a table without
// one lets two rows share.
inline const std::string kListedByNumber =
    "( typeof(operation_id) <> 'text' OR substr(operation_id, 1, " +
    std::to_string(kRowNumberPrefix.size()) + ") = '" + std::string(kRowNumberPrefix) +
    "' OR EXISTS ( SELECT 1 FROM pending_operations AS twin"
    " WHERE twin.operation_id = pending_operations.operation_id"
    " AND twin.workspace_id IS pending_operations.workspace_id"
    " AND twin.rowid <> pending_operations.rowid ) )";

// The columns pending_row_at reads, in its order, for a SELECT: the stored ones, then the
// name the row is listed under (listed_name).
inline const std::string kPendingRowColumns =
    "operation_id, entity_type, entity_id, expected_revision, operation_json, created_at,"
    " hold_code, hold_message, CASE WHEN " + kListedByNumber + " THEN '" +
    std::string(kRowNumberPrefix) + "' || rowid ELSE operation_id END AS listed_name";
// The row whose columns, kPendingRowColumns, begin at `first` of the statement's current row.
PendingOperationRow pending_row_at(const sqlite::Statement& statement, int first);

// The workspace's rows in queue order, each decoded on its own, so that one unreadable row
// does not hide the others. Only a failure of the database fails the whole list.
Result<std::vector<QueuedOperationEntry>> list_queued_operations(WorkspaceCache& cache,
                                                                 const Uuid& workspace_id);

// The records whose rows a replay keeps back before it tries any: a row that cannot be read
// holds every row of its record, also one that sorts before it (a clock set back, another
// program's row); with `held_alone`, as on the beat, a held row keeps its record back too.
// `records[i]` is record_of(entries[i].row).
std::set<QueuedRecord> records_kept_back(const std::vector<QueuedOperationEntry>& entries,
                                         const std::vector<std::optional<QueuedRecord>>& records,
                                         bool held_alone);

}  // namespace quillory
