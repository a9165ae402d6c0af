#include "cache/pending_queue.h"

#include <limits>
#include <optional>
#include <utility>

#include "base/timestamp.h"
#include "model/entity_type.h"

namespace quillory {

namespace {

constexpr std::string_view kInsertRow =
    "INSERT INTO pending_operations( operation_id, entity_type, entity_id, expected_revision,"
    " operation_json, created_at, workspace_id ) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"
    " ON CONFLICT(operation_id) DO UPDATE SET entity_type = excluded.entity_type,"
    " entity_id = excluded.entity_id, expected_revision = excluded.expected_revision,"
    " operation_json = excluded.operation_json, workspace_id = excluded.workspace_id";

constexpr std::string_view kSelectRows =
    "SELECT operation_id, entity_type, entity_id, expected_revision, operation_json, created_at"
    " FROM pending_operations WHERE workspace_id = ?1 ORDER BY created_at, operation_id";

constexpr std::string_view kDeleteRow =
    "DELETE FROM pending_operations WHERE workspace_id = ?1 AND operation_id = ?2";

// The precondition of a write; none for a removal, which replaces nothing.
std::optional<WritePrecondition> precondition_of(const QueuedWorkspaceOperation& operation) {
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) return write->precondition;
  if (const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation)) {
    return tombstone->precondition;
  }
  return std::nullopt;
}

std::string_view storage_class_name(sqlite::ColumnType type) {
  switch (type) {
    case sqlite::ColumnType::Integer: return "INTEGER";
    case sqlite::ColumnType::Float: return "REAL";
    case sqlite::ColumnType::Text: return "TEXT";
    case sqlite::ColumnType::Blob: return "BLOB";
    case sqlite::ColumnType::Null: return "NULL";
  }
  return "unknown";
}

std::string wrong_storage_class(const sqlite::Statement& statement, int index,
                               std::string_view expected) {
  return "column " + std::to_string(index) + " (" + statement.column_name(index) + ") holds " +
         std::string(storage_class_name(statement.column_type(index))) + ", expected " +
         std::string(expected);
}

Status bind_all(sqlite::Statement& statement, std::initializer_list<std::string_view> values) {
  int index = 1;
  for (std::string_view value : values) {
    if (Status s = statement.bind_text(index++, value); !s) {
      return s;
    }
  }
  return {};
}

// The ids of the record's queued rows, readable ones and unreadable ones apart. A damaged
// row is matched by the text of its entity columns, as the replay holds it.
struct RowsOfRecord {
  std::vector<std::string> readable;
  std::vector<std::string> unreadable;
};

Result<RowsOfRecord> rows_of_record(WorkspaceCache& cache, const Uuid& workspace_id,
                                    std::string_view entity_type, std::string_view entity_id) {
  auto rows = select_pending_operations(cache, workspace_id);
  if (!rows) return std::move(rows).error();
  RowsOfRecord out;
  for (PendingOperationRow& row : *rows) {
    if (row.entity_type != entity_type || row.entity_id != entity_id) continue;
    const bool readable = decode_pending_operation(row).ok();
    (readable ? out.readable : out.unreadable).push_back(std::move(row.operation_id));
  }
  return out;
}

// Deletes the record's rows that can be read. One that cannot is never dropped by a newer
// write of its record: it may be a later release's write, which that release replays.
Status delete_readable_rows_of_record(WorkspaceCache& cache, const Uuid& workspace_id,
                                      std::string_view entity_type, std::string_view entity_id) {
  const std::string workspace = workspace_id.to_string();
  auto rows = rows_of_record(cache, workspace_id, entity_type, entity_id);
  if (!rows) return std::move(rows).error();
  for (const std::string& id : rows->readable) {
    auto remove = cache.connection().prepare(kDeleteRow);
    if (!remove) return std::move(remove).error();
    if (Status s = bind_all(*remove, {workspace, id}); !s) return s;
    if (Status s = remove->run(); !s) return s;
  }
  return {};
}

// Inserts the row stamped with the current time; a row already under its id keeps its time.
Status insert_row(WorkspaceCache& cache, const std::string& workspace,
                  const PendingOperationRow& row) {
  const std::string created_at = Timestamp::now().to_rfc3339_offset();
  auto insert = cache.connection().prepare(kInsertRow);
  if (!insert) {
    return std::move(insert).error();
  }
  if (Status s = bind_all(*insert, {row.operation_id, row.entity_type, row.entity_id}); !s) {
    return s;
  }
  Status revision = row.expected_revision ? insert->bind_int64(4, *row.expected_revision)
                                          : insert->bind_null(4);
  if (!revision) {
    return revision;
  }
  for (auto [index, value] : {std::pair<int, std::string_view>{5, row.operation_json},
                              {6, created_at},
                              {7, workspace}}) {
    if (Status s = insert->bind_text(index, value); !s) {
      return s;
    }
  }
  return insert->run();
}

}  // namespace

PendingOperationRow pending_row_at(const sqlite::Statement& statement, int first) {
  PendingOperationRow row;
  std::string* texts[] = {&row.operation_id, &row.entity_type, &row.entity_id, nullptr,
                          &row.operation_json, &row.created_at};
  // The first column of another class than its own is the damage told; every column is
  // still read, so that the row can be listed and its record held.
  auto damaged = [&](int index, std::string_view expected) {
    if (!row.damage) row.damage = wrong_storage_class(statement, first + index, expected);
  };
  for (int i = 0; i < 6; ++i) {
    if (texts[i] == nullptr) continue;
    if (statement.column_type(first + i) != sqlite::ColumnType::Text) damaged(i, "TEXT");
    *texts[i] = statement.column_text(first + i);
  }
  switch (statement.column_type(first + 3)) {
    case sqlite::ColumnType::Null: break;
    case sqlite::ColumnType::Integer:
      row.expected_revision = statement.column_int64(first + 3);
      break;
    default: damaged(3, "INTEGER or NULL");
  }
  return row;
}

Result<PendingOperationRow> encode_queued_operation(std::string operation_id,
                                                    const QueuedWorkspaceOperation& operation) {
  PendingOperationRow row;
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) {
    row.entity_type = write->mutation.envelope.type;
    row.entity_id = write->mutation.envelope.id.to_string();
  } else if (const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation)) {
    row.entity_type = std::string(entity_type_name(tombstone->kind));
    row.entity_id = tombstone->entity_id.to_string();
  } else {
    row.entity_type = std::string(kAttachmentRowType);
    row.entity_id = std::get<RemoveAttachmentOperation>(operation).name.to_string();
  }
  const std::optional<WritePrecondition> precondition = precondition_of(operation);
  if (precondition && precondition->kind == WritePrecondition::Kind::Matches) {
    if (precondition->version.revision >
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return CommandError::validation(std::string(kRevisionOutOfRangeMessage));
    }
    row.expected_revision = static_cast<int64_t>(precondition->version.revision);
  }
  row.operation_json = write_queued_operation_json(operation);
  row.operation_id = std::move(operation_id);
  return row;
}

Result<QueuedWorkspaceOperation> decode_pending_operation(const PendingOperationRow& row) {
  if (row.damage) return CommandError::corrupt(std::string(kDecodeErrorPrefix) + *row.damage);
  auto parsed = parse_queued_operation_json(row.operation_json);
  if (!parsed) {
    return CommandError::corrupt(std::string(kDecodeErrorPrefix) + parsed.error());
  }
  return std::move(parsed).value();
}

Status put_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                             const PendingOperationRow& row) {
  auto transaction = sqlite::Transaction::begin(cache.connection());
  if (!transaction) {
    return std::move(transaction).error();
  }
  if (Status s = delete_readable_rows_of_record(cache, workspace_id, row.entity_type,
                                                row.entity_id);
      !s) {
    return s;
  }
  if (Status s = insert_row(cache, workspace_id.to_string(), row); !s) {
    return s;
  }
  return transaction->commit();
}

Status add_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                             const PendingOperationRow& row) {
  return insert_row(cache, workspace_id.to_string(), row);
}

Result<std::vector<PendingOperationRow>> select_pending_operations(WorkspaceCache& cache,
                                                                   const Uuid& workspace_id) {
  auto select = cache.connection().prepare(kSelectRows);
  if (!select) {
    return std::move(select).error();
  }
  if (Status s = select->bind_text(1, workspace_id.to_string()); !s) {
    return std::move(s).error();
  }
  std::vector<PendingOperationRow> rows;
  while (true) {
    auto stepped = select->step();
    if (!stepped) {
      return std::move(stepped).error();
    }
    if (!*stepped) {
      return rows;
    }
    rows.push_back(pending_row_at(*select, 0));
  }
}

Status delete_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                                std::string_view operation_id) {
  auto remove = cache.connection().prepare(kDeleteRow);
  if (!remove) {
    return std::move(remove).error();
  }
  if (Status s = bind_all(*remove, {workspace_id.to_string(), operation_id}); !s) {
    return s;
  }
  return remove->run();
}

Status delete_pending_operations_of_record(WorkspaceCache& cache, const Uuid& workspace_id,
                                           std::string_view entity_type,
                                           std::string_view entity_id) {
  return delete_readable_rows_of_record(cache, workspace_id, entity_type, entity_id);
}

Result<bool> held_by_unreadable_row(WorkspaceCache& cache, const Uuid& workspace_id,
                                    std::string_view entity_type, std::string_view entity_id) {
  auto rows = rows_of_record(cache, workspace_id, entity_type, entity_id);
  if (!rows) return std::move(rows).error();
  return !rows->unreadable.empty();
}

Result<std::vector<QueuedOperationEntry>> list_queued_operations(WorkspaceCache& cache,
                                                                 const Uuid& workspace_id) {
  auto rows = select_pending_operations(cache, workspace_id);
  if (!rows) {
    return std::move(rows).error();
  }
  std::vector<QueuedOperationEntry> entries;
  entries.reserve(rows->size());
  for (PendingOperationRow& row : *rows) {
    auto operation = decode_pending_operation(row);
    entries.push_back(QueuedOperationEntry{std::move(row), std::move(operation)});
  }
  return entries;
}

}  // namespace quillory
