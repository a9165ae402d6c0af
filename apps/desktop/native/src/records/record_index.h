#pragma once

// A workspace snapshot with its records indexed by kind and numeric id, built once per
// command so that every lookup is a hash probe instead of a walk through the records.
//
// Numeric ids are not unique: UUIDs that agree in bytes 1 to 7 (top three bits of byte 1
// aside) share one. A read takes the first such record in snapshot order, as a walk from
// the front would. A write or delete refuses to guess: it would change a record the user
// did not mean, so it answers an error naming every colliding id instead.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "model/entity_type.h"
#include "workspace/workspace_snapshot.h"

namespace quillory {

class WorkspaceService;

inline constexpr std::string_view kNumericIdCollisionPrefix = "记录编号冲突：";

// Records of one kind that share one numeric id, in snapshot order.
struct NumericIdCollision {
  EntityType kind = EntityType::Person;
  int64_t numeric_id = 0;
  std::vector<Uuid> ids;
  bool operator==(const NumericIdCollision&) const = default;
};

// "记录编号冲突：" followed by the colliding UUIDs, separated by "、".
std::string numeric_id_collision_message(const NumericIdCollision& collision);

class IndexedSnapshot {
 public:
  explicit IndexedSnapshot(WorkspaceSnapshot snapshot);
  explicit IndexedSnapshot(std::shared_ptr<const WorkspaceSnapshot> snapshot);
  // The service's current snapshot, indexed; the service's errors unchanged. While the
  // workspace does not change, every load shares one snapshot and one index.
  static Result<IndexedSnapshot> load(WorkspaceService& service);

  const WorkspaceSnapshot& snapshot() const { return *snapshot_; }
  // The same snapshot, for what is worked out once per snapshot and kept beside it.
  const std::shared_ptr<const WorkspaceSnapshot>& shared_snapshot() const { return snapshot_; }

  // Reads: the first record of the kind with this number; null when there is none.
  const EntityDocument* find(EntityType kind, int64_t numeric_id) const;
  // The record with this UUID when it is of the kind; null otherwise.
  const EntityDocument* find(EntityType kind, const Uuid& id) const;

  // Writes and deletes: the one record of the kind with this number. None: the caller's
  // own sentence (internal), or "实体目录越过工作区边界。" (validation) when the scan refused
  // a folder of the kind's records at the workspace boundary (a link stood there), as the
  // write itself would be. More than one: "记录编号冲突：" + their ids (internal).
  Result<const EntityDocument*> find_for_write(EntityType kind, int64_t numeric_id,
                                               std::string_view not_found_message) const;

  // Every shared number, ordered by kind and then by number.
  const std::vector<NumericIdCollision>& collisions() const { return numbers_->collisions; }
  // One diagnostic per colliding file (path relative to the root, the collision's message,
  // code internal), ordered by path, for the workspace diagnostics.
  std::vector<ScanIssue> collision_issues() const;

 private:
  struct Slot {
    size_t first = 0;
    std::vector<size_t> others;  // later records with the same kind and number
  };
  struct Numbers {
    std::unordered_map<uint64_t, Slot> by_number;
    std::vector<NumericIdCollision> collisions;
  };
  static std::shared_ptr<const Numbers> number(const WorkspaceSnapshot& snapshot);
  IndexedSnapshot(std::shared_ptr<const WorkspaceSnapshot> snapshot,
                  std::shared_ptr<const Numbers> numbers);
  const Slot* slot(EntityType kind, int64_t numeric_id) const;

  std::shared_ptr<const WorkspaceSnapshot> snapshot_;
  std::shared_ptr<const Numbers> numbers_;
};

}  // namespace quillory
