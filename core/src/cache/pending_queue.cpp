/*
 * Keeps queued workspace operations as rows of the SQLite table pending_operations, one set per
 * workspace. encode_queued_operation turns an operation into a row, put_pending_operation or
 * add_pending_operation stores it, and list_queued_operations and decode_pending_operation read
 * rows back. A held row keeps its write wrapped in kHeldPrefix/kHeldSuffix alongside a hold code
 * and message. A row whose columns have the wrong storage class is read anyway and carries a
 * damage text, which makes it undecodable and so treated as held. Rows are reached again through
 * the listed name that pending_row_at puts in operation_id: either the operation id or
 * kRowNumberPrefix followed by the rowid.
 */
#include "cache/pending_queue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/timestamp.h"
#include "model/entity_type.h"

namespace quillory {

namespace {

// An upsert on operation_id. Writing an existing id overwrites its entity columns, revision, write
// and workspace and clears both hold columns, but leaves created_at as it was.
constexpr std::string_view kInsertRow =
    "INSERT INTO pending_operations( operation_id, entity_type, entity_id, expected_revision,"
    " operation_json, created_at, workspace_id ) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"
    " ON CONFLICT(operation_id) DO UPDATE SET entity_type = excluded.entity_type,"
    " entity_id = excluded.entity_id, expected_revision = excluded.expected_revision,"
    " operation_json = excluded.operation_json, workspace_id = excluded.workspace_id,"
    " hold_code = NULL, hold_message = NULL";

// pending_row_at reads the kPendingRowColumns list at offsets 0 to 8 in order. Every select built
// here therefore puts those columns first.
std::string select_rows(std::string_view where) {
  return "SELECT " + std::string(kPendingRowColumns) + " FROM pending_operations WHERE " +
         std::string(where);
}

// listed_name breaks ties between equal created_at values, so the listing order is fixed.
// queue_order gives the same order, because operation_id holds the listed name once read.
const std::string kSelectRows = select_rows("workspace_id = ?1 ORDER BY created_at, listed_name");

// A damaged row is matched by the text SQLite gives its columns, as pending_row_at reads
// them; the cache's index on these very expressions answers without a look at other rows.
const std::string kSelectRowsOfRecord = select_rows(
    "workspace_id = ?1 AND CAST(entity_type AS TEXT) = ?2 AND CAST(entity_id AS TEXT) = ?3");

// Rows without entity columns, found on the cache's partial index of them: none unless
// another program altered the table.
const std::string kSelectUnnamedRows =
    select_rows("workspace_id = ?1 AND (entity_type IS NULL OR entity_id IS NULL)");

// The row listed under its id, found on the table's key, and the one listed under its number.
const std::string kRowOfId =
    " WHERE workspace_id = ?1 AND operation_id = ?2 AND NOT " + kListedByNumber;
// Here ?2 is bound as an integer rowid; in kRowOfId it is bound as the id text. run_on_listed_row
// picks between the two.
const std::string kRowOfNumber =
    " WHERE workspace_id = ?1 AND rowid = ?2 AND " + kListedByNumber;
// Has no WHERE clause. It must only be run through run_on_row, which appends one of the kRowOf*
// clauses.
constexpr std::string_view kDeleteRow = "DELETE FROM pending_operations";
// A NULL ?5 leaves the stored write untouched. set_pending_hold passes NULL for a write it cannot
// read.
constexpr std::string_view kSetHold =
    "UPDATE pending_operations SET hold_code = ?3, hold_message = ?4,"
    " operation_json = coalesce(?5, operation_json)";
// Leaves hold_code and hold_message as they were, so replacing a held row's write keeps it held.
constexpr std::string_view kReplaceOperation =
    "UPDATE pending_operations SET operation_json = ?3, expected_revision = ?4";

// A held row's write inside the text that no release which knows no holds can read.
constexpr std::string_view kHeldPrefix = R"({"operation":"held","write":)";
// Closes the object that kHeldPrefix opens.
constexpr std::string_view kHeldSuffix = "}";

// Only whether a first row exists matters; LIMIT 1 stops the search there.
constexpr std::string_view kAnyRow = "SELECT 1 FROM pending_operations WHERE workspace_id = ?1 LIMIT 1";

// A row counts when it is not held and no held row shares its record. The record match uses the
// same text casts as kSelectRowsOfRecord. A row with a NULL entity column compares as NULL, so NOT
// EXISTS holds and it always counts; this is one way the answer can be too eager.
constexpr std::string_view kAnyWaitingRow =
    "SELECT 1 FROM pending_operations AS row WHERE row.workspace_id = ?1 AND row.hold_code IS NULL"
    " AND NOT EXISTS ( SELECT 1 FROM pending_operations AS held WHERE held.workspace_id = ?1"
    " AND CAST(held.entity_type AS TEXT) = CAST(row.entity_type AS TEXT)"
    " AND CAST(held.entity_id AS TEXT) = CAST(row.entity_id AS TEXT)"
    " AND held.hold_code IS NOT NULL ) LIMIT 1";

// The precondition of a write; none for a removal, which replaces nothing.
std::optional<WritePrecondition> precondition_of(const QueuedWorkspaceOperation& operation) {
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) return write->precondition;
  if (const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation)) {
    return tombstone->precondition;
  }
  return std::nullopt;
}

// Names a SQLite storage class for damage texts. "unknown" covers a value outside the enum.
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

// Builds a damage text of the form "column 4 (name) holds BLOB, expected TEXT". The index is the
// statement's column, counting the select's offset.
std::string wrong_storage_class(const sqlite::Statement& statement, int index,
                               std::string_view expected) {
  return "column " + std::to_string(index) + " (" + statement.column_name(index) + ") holds " +
         std::string(storage_class_name(statement.column_type(index))) + ", expected " +
         std::string(expected);
}

// Binds each value as text from ?1 upward and stops at the first failed bind.
Status bind_all(sqlite::Statement& statement, std::initializer_list<std::string_view> values) {
  int index = 1;
  for (std::string_view value : values) {
    if (Status s = statement.bind_text(index++, value); !s) {
      return s;
    }
  }
  return {};
}

// The code a hold was kept under; a name this release does not know reads as internal.
ErrorCode error_code_from_text(std::string_view text) {
  // A linear search of the eight codes, reading back the error_code_text output that
  // set_pending_hold stores.
  constexpr std::array kCodes = {ErrorCode::Validation,       ErrorCode::NotFound,
                                 ErrorCode::Conflict,         ErrorCode::WorkspaceUnavailable,
                                 ErrorCode::PermissionDenied, ErrorCode::CorruptData,
                                 ErrorCode::Unsupported,      ErrorCode::Internal};
  for (ErrorCode code : kCodes) {
    if (error_code_text(code) == text) return code;
  }
  return ErrorCode::Internal;
}

// step() answers false once the rows run out. Each row is read from column 0, which matches the
// select_rows layout.
Result<std::vector<PendingOperationRow>> read_rows(sqlite::Statement& select) {
  std::vector<PendingOperationRow> rows;
  while (true) {
    auto stepped = select.step();
    if (!stepped) return std::move(stepped).error();
    if (!*stepped) return rows;
    rows.push_back(pending_row_at(select, 0));
  }
}

// Orders rows the way kSelectRows does. It is needed after rows from two queries are merged.
bool queue_order(const PendingOperationRow& a, const PendingOperationRow& b) {
  return std::tie(a.created_at, a.operation_id) < std::tie(b.created_at, b.operation_id);
}

// Binds what a statement sets from ?2 on: each a text, an integer or NULL.
using Bound = std::variant<std::monostate, std::string_view, int64_t>;

// The row number written as the listing writes it; none for any other text.
std::optional<int64_t> row_number(std::string_view digits) {
  int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() ||
      std::to_string(number) != digits) {
    return std::nullopt;
  }
  return number;
}

// Runs `sql` (a statement without its WHERE) with `where`, ?1 the workspace and `values` from
// ?2 on; answers whether it changed a row.
Result<bool> run_on_row(WorkspaceCache& cache, std::string_view sql, std::string_view where,
                        const std::string& workspace, const std::vector<Bound>& values) {
  // sql and where are concatenated, so sql must end where a WHERE clause can follow.
  auto statement = cache.connection().prepare(std::string(sql) + std::string(where));
  if (!statement) return std::move(statement).error();
  if (Status s = statement->bind_text(1, workspace); !s) return std::move(s).error();
  int index = 2;
  for (const Bound& value : values) {
    Status bound = std::visit(
        [&](const auto& v) -> Status {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) return statement->bind_null(index);
          else if constexpr (std::is_same_v<V, std::string_view>) return statement->bind_text(index, v);
          else return statement->bind_int64(index, v);
        },
        value);
    if (!bound) return std::move(bound).error();
    ++index;
  }
  if (Status s = statement->run(); !s) return std::move(s).error();
  // changes() counts the rows changed by the statement just run, so 0 means no row matched.
  return cache.connection().changes() > 0;
}

// The same on the one row listed under `name`, `values` from ?3 on. A statement that changed no
// row says so: the cache never answers for a row it did not find.
Status run_on_listed_row(WorkspaceCache& cache, std::string_view sql, const Uuid& workspace_id,
                         std::string_view name, std::vector<Bound> values = {}) {
  // name is either an operation id or kRowNumberPrefix followed by a rowid. For example, the
  // prefix plus "17" binds the integer 17 against rowid through kRowOfNumber.
  const CommandError none =
      CommandError::make(ErrorCode::NotFound, std::string(kNoSuchQueuedRowMessage));
  Bound key = name;
  std::string_view where = kRowOfId;
  if (name.starts_with(kRowNumberPrefix)) {
    const std::optional<int64_t> number = row_number(name.substr(kRowNumberPrefix.size()));
    // One that begins as a number's name does but is not one is no row's.
    if (!number) return none;
    key = *number;
    where = kRowOfNumber;
  }
  // The key becomes ?2, which moves the caller's values to ?3 onward. values is a by-value
  // parameter, so the caller's vector is unchanged.
  values.insert(values.begin(), key);
  Result<bool> done = run_on_row(cache, sql, where, workspace_id.to_string(), values);
  if (!done) return std::move(done).error();
  if (*done) return {};
  return none;
}

// Inserts the row stamped with the current time; a row already under its id keeps its time.
Status insert_row(WorkspaceCache& cache, const std::string& workspace,
                  const PendingOperationRow& row) {
  // Binds ?1–?3 as the id and entity texts, ?4 as the revision or NULL, and ?5–?7 as the write,
  // the time and the workspace. The time is used only when the id is new, because the conflict
  // clause does not set created_at.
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

// A write is recorded under its envelope type and id, and a tombstone under its kind's name and
// entity id. Anything else must be an attachment removal, recorded under kAttachmentRowType and
// the attachment name; std::get fails on any other alternative.
QueuedRecord record_of(const QueuedWorkspaceOperation& operation) {
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) {
    return {write->mutation.envelope.type, write->mutation.envelope.id.to_string()};
  }
  if (const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation)) {
    return {std::string(entity_type_name(tombstone->kind)), tombstone->entity_id.to_string()};
  }
  return {std::string(kAttachmentRowType),
          std::get<RemoveAttachmentOperation>(operation).name.to_string()};
}

// A row missing an entity column gets its record from its decoded write, with the hold wrapper
// stripped first. It gets none if the write does not parse.
std::optional<QueuedRecord> record_of(const PendingOperationRow& row) {
  if (!row.unnamed) return QueuedRecord{row.entity_type, row.entity_id};
  auto parsed = parse_queued_operation_json(unwrapped_operation_json(row.operation_json));
  if (!parsed) return std::nullopt;
  return record_of(*parsed);
}

// Only a tombstone that carries remove_attachment removes a file.
bool removes_a_file(const QueuedWorkspaceOperation& operation) {
  const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation);
  return tombstone != nullptr && tombstone->remove_attachment.has_value();
}

PendingOperationRow pending_row_at(const sqlite::Statement& statement, int first) {
  PendingOperationRow row;
  // Slot 3 is the revision, which is not text, so the loop skips it and the code after the loop
  // reads it.
  std::string* texts[] = {&row.operation_id, &row.entity_type, &row.entity_id, nullptr,
                          &row.operation_json, &row.created_at};
  // The first column of another class than its own is the damage told; every column is
  // still read, so that the row can be listed and its record held.
  auto damaged = [&](int index, std::string_view expected) {
    if (!row.damage) row.damage = wrong_storage_class(statement, first + index, expected);
  };
  for (int i = 0; i < 6; ++i) {
    if (texts[i] == nullptr) continue;
    const sqlite::ColumnType type = statement.column_type(first + i);
    if (type != sqlite::ColumnType::Text) damaged(i, "TEXT");
    // A NULL entity type or id marks the row as unnamed, so record_of falls back to decoding its
    // write.
    if ((i == 1 || i == 2) && type == sqlite::ColumnType::Null) row.unnamed = true;
    *texts[i] = statement.column_text(first + i);
  }
  // The id is replaced by column 8's text, the name the row is listed under. That name is what
  // run_on_listed_row and discard_held_operation match on.
  row.operation_id = statement.column_text(first + 8);
  switch (statement.column_type(first + 3)) {
    case sqlite::ColumnType::Null: break;
    case sqlite::ColumnType::Integer:
      row.expected_revision = statement.column_int64(first + 3);
      break;
    default: damaged(3, "INTEGER or NULL");
  }
  // A non-NULL hold_code marks the row held, with hold_message as its text. A code this release
  // does not know is read as Internal.
  if (statement.column_type(first + 6) != sqlite::ColumnType::Null) {
    row.hold = RowHold{error_code_from_text(statement.column_text(first + 6)),
                       statement.column_text(first + 7)};
  }
  return row;
}

Result<PendingOperationRow> encode_queued_operation(std::string operation_id,
                                                    const QueuedWorkspaceOperation& operation) {
  PendingOperationRow row;
  QueuedRecord record = record_of(operation);
  row.entity_type = std::move(record.type);
  row.entity_id = std::move(record.id);
  const std::optional<WritePrecondition> precondition = precondition_of(operation);
  // Only a Matches precondition stores a revision; any other leaves expected_revision empty. A
  // revision above INT64_MAX cannot be stored as a signed 64-bit SQLite integer and is rejected.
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
  // Damage is checked first, so a damaged row is corrupt even when its text happens to parse.
  if (row.damage) return CommandError::corrupt(std::string(kDecodeErrorPrefix) + *row.damage);
  auto parsed = parse_queued_operation_json(unwrapped_operation_json(row.operation_json));
  if (!parsed) {
    return CommandError::corrupt(std::string(kDecodeErrorPrefix) + parsed.error());
  }
  return std::move(parsed).value();
}

bool is_held(const PendingOperationRow& row) {
  // A row that cannot be decoded counts as held, alongside one with a stored hold.
  return row.hold.has_value() || !decode_pending_operation(row).ok();
}

std::string held_operation_json(std::string_view operation_json) {
  // Already-wrapped text comes back unchanged, so wrapping twice adds nothing. Otherwise, for
  // example, {"a":1} becomes kHeldPrefix, then {"a":1}, then "}".
  if (unwrapped_operation_json(operation_json).size() != operation_json.size()) {
    return std::string(operation_json);
  }
  std::string held;
  held.reserve(kHeldPrefix.size() + operation_json.size() + kHeldSuffix.size());
  held.append(kHeldPrefix).append(operation_json).append(kHeldSuffix);
  return held;
}

std::string_view unwrapped_operation_json(std::string_view stored) {
  // The size check keeps the prefix and suffix from overlapping in a short text. Only one layer of
  // wrapping is removed.
  if (stored.size() < kHeldPrefix.size() + kHeldSuffix.size() || !stored.starts_with(kHeldPrefix) ||
      !stored.ends_with(kHeldSuffix)) {
    return stored;
  }
  stored.remove_prefix(kHeldPrefix.size());
  stored.remove_suffix(kHeldSuffix.size());
  return stored;
}

Status put_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                             const PendingOperationRow& row) {
  // The earlier rows of the record are removed and the new row is inserted together. An early
  // return leaves the transaction uncommitted.
  auto transaction = sqlite::Transaction::begin(cache.connection());
  if (!transaction) {
    return std::move(transaction).error();
  }
  // Held and unreadable rows of the record survive this removal, so the new row can stand beside
  // them.
  if (Status s = delete_pending_operations_of_record(cache, workspace_id, row.entity_type,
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
  // Earlier rows of the same record stay, so one record can have several rows here.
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
  return read_rows(*select);
}

Result<std::vector<PendingOperationRow>> select_rows_of_record(WorkspaceCache& cache,
                                                               const Uuid& workspace_id,
                                                               std::string_view entity_type,
                                                               std::string_view entity_id) {
  const std::string workspace = workspace_id.to_string();
  // The first query matches rows by the text of their entity columns. It has no ORDER BY, and the
  // rows are sorted at the end.
  auto named = cache.connection().prepare(kSelectRowsOfRecord);
  if (!named) return std::move(named).error();
  if (Status s = bind_all(*named, {workspace, entity_type, entity_id}); !s) {
    return std::move(s).error();
  }
  auto rows = read_rows(*named);
  if (!rows) return rows;
  // Rows missing an entity column can only be tied to the record by decoding their write through
  // record_of.
  auto unnamed = cache.connection().prepare(kSelectUnnamedRows);
  if (!unnamed) return std::move(unnamed).error();
  if (Status s = unnamed->bind_text(1, workspace); !s) return std::move(s).error();
  auto others = read_rows(*unnamed);
  if (!others) return others;
  const QueuedRecord wanted{std::string(entity_type), std::string(entity_id)};
  for (PendingOperationRow& row : *others) {
    if (record_of(row) == wanted) rows->push_back(std::move(row));
  }
  // Restores queue order across the two merged result sets.
  std::sort(rows->begin(), rows->end(), queue_order);
  return rows;
}

Status delete_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                                std::string_view operation_id) {
  return run_on_listed_row(cache, kDeleteRow, workspace_id, operation_id);
}

Status replace_pending_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                                 const PendingOperationRow& row) {
  // A held row's write stays wrapped: it is still held.
  const std::string json =
      row.hold ? held_operation_json(row.operation_json) : row.operation_json;
  const Bound revision = row.expected_revision ? Bound(*row.expected_revision) : Bound();
  return run_on_listed_row(cache, kReplaceOperation, workspace_id, row.operation_id,
                           {std::string_view(json), revision});
}

Status delete_pending_operations_of_record(WorkspaceCache& cache, const Uuid& workspace_id,
                                           std::string_view entity_type,
                                           std::string_view entity_id) {
  // Rows with a NULL entity column are included here through select_rows_of_record.
  auto rows = select_rows_of_record(cache, workspace_id, entity_type, entity_id);
  if (!rows) return std::move(rows).error();
  for (const PendingOperationRow& row : *rows) {
    // One that cannot be read may be a later release's write, which that release replays;
    // a held one waits for the person.
    if (is_held(row)) continue;
    // One another program took out since the look above is out all the same.
    Status s = delete_pending_operation(cache, workspace_id, row.operation_id);
    if (!s && s.error().code != ErrorCode::NotFound) return s;
  }
  return {};
}

Result<bool> record_is_held(WorkspaceCache& cache, const Uuid& workspace_id,
                            std::string_view entity_type, std::string_view entity_id) {
  auto rows = select_rows_of_record(cache, workspace_id, entity_type, entity_id);
  if (!rows) return std::move(rows).error();
  // True when any row of the record is held or unreadable.
  return std::any_of(rows->begin(), rows->end(), is_held);
}

Status discard_held_operation(WorkspaceCache& cache, const Uuid& workspace_id,
                              std::string_view operation_id) {
  // operation_id is the listed name, which may be a row number, so the match is made against the
  // listed rows and not by a query on the id column.
  auto rows = select_pending_operations(cache, workspace_id);
  if (!rows) return std::move(rows).error();
  auto row = std::find_if(rows->begin(), rows->end(), [&](const PendingOperationRow& candidate) {
    return candidate.operation_id == operation_id;
  });
  if (row == rows->end()) return CommandError::make(ErrorCode::NotFound, std::string(kNoSuchQueuedRowMessage));
  // Only a held or unreadable row may be discarded here; a waiting row is refused with a
  // Validation error.
  if (!is_held(*row)) return CommandError::validation(std::string(kNotHeldMessage));
  return delete_pending_operation(cache, workspace_id, operation_id);
}

Status set_pending_hold(WorkspaceCache& cache, const Uuid& workspace_id,
                        const PendingOperationRow& row, const std::optional<RowHold>& hold) {
  // Only a write that can be read is wrapped or unwrapped: one that cannot (a damaged row's
  // text is only what SQLite gave for its column) is kept by every release as it is.
  const std::string_view write = unwrapped_operation_json(row.operation_json);
  std::optional<std::string> json;
  // A hold wraps the write. Clearing the hold stores the bare write, which undoes any wrapping.
  if (!row.damage && parse_queued_operation_json(write).ok()) {
    json = hold ? held_operation_json(write) : std::string(write);
  }
  std::vector<Bound> values;
  // ?3 and ?4 take the code and message, or NULL when the hold is cleared. ?5 is NULL for an
  // unreadable write, so coalesce keeps its text.
  if (hold) {
    values = {error_code_text(hold->code), std::string_view(hold->message)};
  } else {
    values = {std::monostate{}, std::monostate{}};
  }
  values.push_back(json ? Bound(std::string_view(*json)) : Bound());
  return run_on_listed_row(cache, kSetHold, workspace_id, row.operation_id, values);
}

namespace {

Result<bool> any_row(WorkspaceCache& cache, std::string_view sql, const Uuid& workspace_id) {
  auto select = cache.connection().prepare(sql);
  if (!select) return std::move(select).error();
  if (Status s = select->bind_text(1, workspace_id.to_string()); !s) return std::move(s).error();
  // step() answers true when the query yields a first row.
  return select->step();
}

}  // namespace

Result<bool> has_pending_operations(WorkspaceCache& cache, const Uuid& workspace_id) {
  return any_row(cache, kAnyRow, workspace_id);
}

Result<bool> has_waiting_operations(WorkspaceCache& cache, const Uuid& workspace_id) {
  // Cheap on the beat: one lookup, no decoding. It can only answer too often (a row it
  // cannot tie to a held row of its record, one not yet told it cannot be read), never
  // too rarely; the replay's own look settles those.
  Result<bool> maybe = any_row(cache, kAnyWaitingRow, workspace_id);
  if (!maybe || !*maybe) return maybe;
  // A full decode of the queue follows only when the cheap lookup found a candidate.
  auto entries = list_queued_operations(cache, workspace_id);
  if (!entries) return std::move(entries).error();
  std::vector<std::optional<QueuedRecord>> records;
  records.reserve(entries->size());
  for (const QueuedOperationEntry& entry : *entries) records.push_back(record_of(entry.row));
  // held_alone is true, so records with a held row are also kept back, along with those with an
  // unreadable row.
  const std::set<QueuedRecord> kept = records_kept_back(*entries, records, true);
  for (size_t i = 0; i < entries->size(); ++i) {
    const QueuedOperationEntry& entry = (*entries)[i];
    // A row waits only if it decodes, carries no hold, and its record is not kept back.
    if (!entry.operation.ok() || entry.row.hold) continue;
    if (records[i] && kept.contains(*records[i])) continue;
    return true;
  }
  return false;
}

// records must line up index by index with entries. An entry with no record cannot be tied to any
// record and so adds nothing.
std::set<QueuedRecord> records_kept_back(const std::vector<QueuedOperationEntry>& entries,
                                         const std::vector<std::optional<QueuedRecord>>& records,
                                         bool held_alone) {
  std::set<QueuedRecord> kept;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!records[i]) continue;
    const bool unreadable = !entries[i].operation.ok();
    // An unreadable row always keeps its record back. A held row does so only when held_alone is
    // true.
    if (unreadable || (held_alone && entries[i].row.hold)) kept.insert(*records[i]);
  }
  return kept;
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
    // The row is decoded before it is moved into the entry. A failed decode is kept as the entry's
    // error, so every row is listed.
    auto operation = decode_pending_operation(row);
    entries.push_back(QueuedOperationEntry{std::move(row), std::move(operation)});
  }
  return entries;
}

}  // namespace quillory
