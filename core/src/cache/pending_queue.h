#pragma once

// The queue of writes that could not reach the workspace folder, kept in the cache
// database until they are replayed. Rows belong to the workspace they were made for (the
// manifest's workspace_id): every routine here reads or changes only that workspace's
// rows, and rows of other workspaces stay as they are. One record of one workspace has at
// most one row that can be read: a newer queued write replaces the older ones. A row that
// cannot be read (a later release's kind of write, a damaged text, a column of another
// storage class) is never replaced or dropped: the rows of its record wait behind it.

#include <cstdint>
#include <optional>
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

struct PendingOperationRow {
  std::string operation_id;  // UUID v4 text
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
  bool operator==(const PendingOperationRow&) const = default;
};

// The row that would be queued, without created_at. Error: "待提交操作 revision 超出 SQLite
// 整数范围。" (validation) when the precondition's revision does not fit a signed 64-bit
// integer.
Result<PendingOperationRow> encode_queued_operation(std::string operation_id,
                                                    const QueuedWorkspaceOperation& operation);
// The operation kept in the row's operation_json. Error: "待提交操作解析失败：" + the
// reader's detail, or the row's damage (corrupt_data).
Result<QueuedWorkspaceOperation> decode_pending_operation(const PendingOperationRow& row);

// In one transaction: deletes the workspace's readable rows of the same record, stamps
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
Status delete_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                                std::string_view operation_id);
// Deletes every readable queued row of one record of the workspace: a write of that record
// that reached the folder makes them stale.
Status delete_pending_operations_of_record(WorkspaceCache& cache, const Uuid& workspace_id,
                                           std::string_view entity_type,
                                           std::string_view entity_id);
// Whether a row of the record cannot be read: every later write of the record waits behind
// it in the queue.
Result<bool> held_by_unreadable_row(WorkspaceCache& cache, const Uuid& workspace_id,
                                    std::string_view entity_type, std::string_view entity_id);

// One queued row with its decoded operation, or the decoding error of that row alone.
struct QueuedOperationEntry {
  PendingOperationRow row;
  Result<QueuedWorkspaceOperation> operation;
};

// The row whose columns, in the table's order from operation_id to created_at, begin at
// `first` of the statement's current row.
PendingOperationRow pending_row_at(const sqlite::Statement& statement, int first);

// The workspace's rows in queue order, each decoded on its own, so that one unreadable row
// does not hide the others. Only a failure of the database fails the whole list.
Result<std::vector<QueuedOperationEntry>> list_queued_operations(WorkspaceCache& cache,
                                                                 const Uuid& workspace_id);

}  // namespace quillory
