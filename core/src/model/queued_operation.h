#pragma once

// A write in a form that can be kept in the cache and replayed later.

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
  bool operator==(const WriteTombstoneOperation&) const = default;
};

// The removal of an uploaded file whose record is deleted for good, kept until the removal
// is flushed to the device. It changes no record.
struct RemoveAttachmentOperation {
  Uuid name;  // the file's name in the attachments folder
  bool operator==(const RemoveAttachmentOperation&) const = default;
};

using QueuedWorkspaceOperation =
    std::variant<WriteEntityOperation, WriteTombstoneOperation, RemoveAttachmentOperation>;

// Compact JSON: {"operation":"write_entity","kind":...,"mutation":...,"precondition":...},
// {"operation":"remove_attachment","name":"<canonical uuid>"}.
std::string write_queued_operation_json(const QueuedWorkspaceOperation& operation);
// The strict reader; the error is the fault's detail text (the caller prefixes
// "待提交操作解析失败：").
Result<QueuedWorkspaceOperation, std::string> parse_queued_operation_json(std::string_view text);

}  // namespace quillory
