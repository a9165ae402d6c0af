#pragma once

// A write in a form that can be kept in the cache and replayed later.

#include <optional>
#include <string>
#include <variant>

#include "model/entity_type.h"
#include "model/mutation.h"

namespace quillory {

struct WriteEntityOperation {
  EntityType kind = EntityType::Person;
  EntityMutation mutation;
  WritePrecondition precondition;
  bool operator==(const WriteEntityOperation&) const = default;
};

struct WriteTombstoneOperation {
  EntityType kind = EntityType::Person;
  Uuid entity_id;
  uint64_t revision = 0;
  Timestamp updated_at;
  Uuid updated_by;
  WritePrecondition precondition;
  // The uploaded file (its name in the attachments folder) that goes with the record: it is
  // removed once the tombstone is in the folder, unless another live archive names it, and
  // the operation is done only when the removal is flushed. Kept in the same queue row as
  // the tombstone, so that the removal is as durable as the delete. A reader that does not
  // know the member skips it and writes the tombstone alone.
  std::optional<Uuid> remove_attachment;
  bool operator==(const WriteTombstoneOperation&) const = default;
};

// The removal of an uploaded file whose record is deleted for good, kept until the removal
// is flushed to the device. It changes no record. Only read back from queues that hold one:
// a delete now carries its file's removal in its tombstone's row.
struct RemoveAttachmentOperation {
  Uuid name;  // the file's name in the attachments folder
  bool operator==(const RemoveAttachmentOperation&) const = default;
};

using QueuedWorkspaceOperation =
    std::variant<WriteEntityOperation, WriteTombstoneOperation, RemoveAttachmentOperation>;

// Compact JSON: {"operation":"write_entity","kind":...,"mutation":...,"precondition":...},
// {"operation":"write_tombstone",...,"precondition":...[,"remove_attachment":"<canonical
// uuid>"]}, {"operation":"remove_attachment","name":"<canonical uuid>"}.
std::string write_queued_operation_json(const QueuedWorkspaceOperation& operation);
// The strict reader; the error is the fault's detail text (the caller prefixes
// "待提交操作解析失败：").
Result<QueuedWorkspaceOperation, std::string> parse_queued_operation_json(std::string_view text);

}  // namespace quillory
