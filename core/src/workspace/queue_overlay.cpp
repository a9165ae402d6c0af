#include "workspace/queue_overlay.h"

#include <utility>

#include "model/entity_type.h"
#include "storage/path_components.h"
#include "workspace/document_merge.h"

namespace quillory {

namespace {

// Where the record of a queued row lives, for the issue that reports the row.
std::string queued_record_path(const PendingOperationRow& row) {
  std::optional<EntityType> kind = entity_type_from_name(row.entity_type);
  if (!kind) return row.entity_type + "/" + row.entity_id;
  std::string file = *kind == EntityType::Profile
                         ? std::string("profile.md")
                         : row.entity_id + "." + std::string(entity_type_extension(*kind));
  return join_path(entity_type_folder(*kind), file);
}

}  // namespace

void lay_queued_operations(WorkspaceSnapshot& snapshot, std::span<QueuedOperationEntry> entries) {
  if (!entries.empty()) snapshot.layout = 0;
  bool reported = false;
  // Removing a record shifts the positions after it; the index is rebuilt before its next use.
  bool index_stale = false;
  auto position_of = [&](const Uuid& id) {
    if (index_stale) {
      snapshot.reindex();
      index_stale = false;
    }
    return snapshot.by_id.position(id);
  };

  for (QueuedOperationEntry& entry : entries) {
    if (!entry.operation.ok()) {
      snapshot.issues.push_back(ScanIssue{queued_record_path(entry.row),
                                          std::move(entry.operation.error().message),
                                          ErrorCode::CorruptData});
      snapshot.mark_partial();
      reported = true;
      continue;
    }
    if (const auto* write = std::get_if<WriteEntityOperation>(&*entry.operation)) {
      std::optional<size_t> position = position_of(write->mutation.envelope.id);
      // An update names only the fields it changes: laid over the record as the folder holds
      // it, as its replay will write it, it keeps the others.
      const EntityDocument* stored = position ? snapshot.documents[*position].get() : nullptr;
      auto document = std::make_shared<const EntityDocument>(merge_mutation(write->mutation, stored));
      if (position) {
        snapshot.documents[*position] = std::move(document);
      } else {
        snapshot.by_id.add(document->envelope.id, snapshot.documents.size());
        snapshot.documents.push_back(std::move(document));
      }
      continue;
    }
    const auto* tombstone = std::get_if<WriteTombstoneOperation>(&*entry.operation);
    // A queued removal of an attachment file changes no record.
    if (tombstone == nullptr) continue;
    if (std::optional<size_t> position = position_of(tombstone->entity_id)) {
      snapshot.documents.erase(snapshot.documents.begin() + static_cast<ptrdiff_t>(*position));
      index_stale = true;
    }
  }
  if (index_stale) snapshot.reindex();
  if (reported) sort_scan_issues(snapshot.issues);
}

}  // namespace quillory
