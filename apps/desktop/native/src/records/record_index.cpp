#include "records/record_index.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "records/numeric_id.h"
#include "storage/workspace_paths.h"
#include "workspace/tombstones.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

// Kinds number 0 to 9 and ids stay below 2^53, so both fit one 64-bit key.
uint64_t slot_key(EntityType kind, int64_t numeric_id) {
  return (static_cast<uint64_t>(kind) << 56) | static_cast<uint64_t>(numeric_id);
}

}  // namespace

std::string numeric_id_collision_message(const NumericIdCollision& collision) {
  std::string message(kNumericIdCollisionPrefix);
  for (size_t i = 0; i < collision.ids.size(); ++i) {
    if (i > 0) message += "、";
    message += collision.ids[i].to_string();
  }
  return message;
}

std::shared_ptr<const IndexedSnapshot::Numbers> IndexedSnapshot::number(
    const WorkspaceSnapshot& snapshot) {
  auto numbers = std::make_shared<Numbers>();
  const std::vector<DocumentRef>& documents = snapshot.documents;
  numbers->by_number.reserve(documents.size());
  std::vector<uint64_t> shared;
  for (size_t i = 0; i < documents.size(); ++i) {
    const EntityEnvelope& envelope = documents[i]->envelope;
    // A record whose type text is none of the kinds can never be asked for by kind.
    std::optional<EntityType> kind = entity_type_from_name(envelope.type);
    if (!kind) continue;
    const uint64_t key = slot_key(*kind, numeric_id(envelope.id));
    auto [entry, added] = numbers->by_number.try_emplace(key, Slot{i, {}});
    if (added) continue;
    if (entry->second.others.empty()) shared.push_back(key);
    entry->second.others.push_back(i);
  }
  std::sort(shared.begin(), shared.end());
  for (uint64_t key : shared) {
    const Slot& entry = numbers->by_number.at(key);
    NumericIdCollision collision;
    collision.kind = static_cast<EntityType>(key >> 56);
    collision.numeric_id = static_cast<int64_t>(key & ((uint64_t{1} << 56) - 1));
    collision.ids.push_back(documents[entry.first]->envelope.id);
    for (size_t other : entry.others) collision.ids.push_back(documents[other]->envelope.id);
    numbers->collisions.push_back(std::move(collision));
  }
  return numbers;
}

IndexedSnapshot::IndexedSnapshot(WorkspaceSnapshot snapshot)
    : IndexedSnapshot(std::make_shared<const WorkspaceSnapshot>(std::move(snapshot))) {}

IndexedSnapshot::IndexedSnapshot(std::shared_ptr<const WorkspaceSnapshot> snapshot)
    : snapshot_(std::move(snapshot)), numbers_(number(*snapshot_)) {}

Result<IndexedSnapshot> IndexedSnapshot::load(WorkspaceService& service) {
  Result<std::shared_ptr<const WorkspaceSnapshot>> snapshot = service.load_shared_snapshot();
  if (!snapshot.ok()) return std::move(snapshot).error();
  // The last index built stays with its snapshot: the next load of the same snapshot,
  // which is every load while the workspace does not change, takes it as it is, and so
  // does a snapshot with the same records in the same places (a file edited in place).
  static std::mutex last_mutex;
  static std::weak_ptr<const WorkspaceSnapshot> last_snapshot;
  static uint64_t last_layout = 0;
  static std::shared_ptr<const Numbers> last_numbers;
  {
    std::lock_guard lock(last_mutex);
    std::shared_ptr<const WorkspaceSnapshot> last = last_snapshot.lock();
    const uint64_t layout = (*snapshot)->layout;
    if ((last && last == *snapshot) || (layout != 0 && layout == last_layout && last_numbers)) {
      IndexedSnapshot indexed(std::move(*snapshot), last_numbers);
      return indexed;
    }
  }
  IndexedSnapshot indexed(std::move(*snapshot));
  std::lock_guard lock(last_mutex);
  last_snapshot = indexed.snapshot_;
  last_layout = indexed.snapshot_->layout;
  last_numbers = indexed.numbers_;
  return indexed;
}

IndexedSnapshot::IndexedSnapshot(std::shared_ptr<const WorkspaceSnapshot> snapshot,
                                 std::shared_ptr<const Numbers> numbers)
    : snapshot_(std::move(snapshot)), numbers_(std::move(numbers)) {}

const IndexedSnapshot::Slot* IndexedSnapshot::slot(EntityType kind, int64_t numeric_id) const {
  // Out of range numbers name nothing, and must not alias the kind bits of the key.
  if (numeric_id < 1 || numeric_id > kMaxNumericId) return nullptr;
  auto found = numbers_->by_number.find(slot_key(kind, numeric_id));
  return found == numbers_->by_number.end() ? nullptr : &found->second;
}

const EntityDocument* IndexedSnapshot::find(EntityType kind, int64_t numeric_id) const {
  const Slot* entry = slot(kind, numeric_id);
  return entry == nullptr ? nullptr : snapshot_->documents[entry->first].get();
}

namespace {

// Whether the scan refused, at the workspace boundary, a folder that the records of `kind`
// are read from: their own folder, or the tombstones without which none of them is shown.
// Such records are missing from the snapshot although their files may well be there.
bool folder_refused_at_boundary(const WorkspaceSnapshot& snapshot, EntityType kind) {
  const std::string tombstones(kTombstoneRootFolder);
  const std::string folders[] = {std::string(entity_type_folder(kind)), tombstones,
                                 tombstones + "/" + std::string(entity_type_name(kind))};
  return std::any_of(snapshot.issues.begin(), snapshot.issues.end(), [&](const ScanIssue& issue) {
    return issue.code == ErrorCode::Validation &&
           std::find(std::begin(folders), std::end(folders), issue.path) != std::end(folders);
  });
}

}  // namespace

const EntityDocument* IndexedSnapshot::find(EntityType kind, const Uuid& id) const {
  const EntityDocument* document = snapshot_->find(id);
  if (document == nullptr || document->envelope.type != entity_type_name(kind)) return nullptr;
  return document;
}

Result<const EntityDocument*> IndexedSnapshot::find_for_write(
    EntityType kind, int64_t numeric_id, std::string_view not_found_message) const {
  const Slot* entry = slot(kind, numeric_id);
  if (entry == nullptr) {
    // Not "not found": the write would be refused at that folder all the same.
    if (folder_refused_at_boundary(*snapshot_, kind)) {
      return CommandError::validation(std::string(kFolderOutsideRootMessage));
    }
    return CommandError::internal(std::string(not_found_message));
  }
  if (!entry->others.empty()) {
    for (const NumericIdCollision& collision : numbers_->collisions) {
      if (collision.kind == kind && collision.numeric_id == numeric_id) {
        return CommandError::internal(numeric_id_collision_message(collision));
      }
    }
  }
  return snapshot_->documents[entry->first].get();
}

std::vector<ScanIssue> IndexedSnapshot::collision_issues() const {
  std::vector<ScanIssue> issues;
  for (const NumericIdCollision& collision : numbers_->collisions) {
    const std::string message = numeric_id_collision_message(collision);
    for (const Uuid& id : collision.ids) {
      issues.push_back(ScanIssue{record_file_path(collision.kind, id), message, ErrorCode::Internal});
    }
  }
  sort_scan_issues(issues);
  return issues;
}

}  // namespace quillory
