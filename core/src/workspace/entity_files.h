#pragma once

// Reading one entity file of a workspace, and writing one under a version precondition:
// the mutation is merged onto the file's current content, and the file is either left
// alone (same content, precondition not met, record deleted) or replaced as a whole
// through a temporary file and a rename, so no reader sees half a file.
//
// Errors that come from the folder being unreachable carry workspace_unavailable (the
// service keeps such a write queued for a retry); errors that come from the data carry
// another code and reach the user at once.

#include <string_view>

#include "base/result.h"
#include "model/document.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "storage/file_system.h"
#include "storage/mutation_outcome.h"
#include "workspace/document_merge.h"

namespace quillory {

// The record at `relative_path` ("people/<id>.md", "profile/profile.md") under the
// canonical `root`, with the version of the bytes read: their revision and content hash.
Result<StoredEntity> read_entity_file(FileSystem& fs, std::string_view root,
                                      std::string_view relative_path);
Result<StoredEntity> read_entity_file(std::string_view root, std::string_view relative_path);

// read_entity_file without the version.
Result<EntityDocument> read_entity_document(FileSystem& fs, std::string_view root,
                                            std::string_view relative_path);
Result<EntityDocument> read_entity_document(std::string_view root, std::string_view relative_path);

inline constexpr std::string_view kRecordTooLargeMessage = "记录过大：编码后的记录超过 8 MiB。";

// Whether the record the mutation makes, encoded, stays within kMaxRecordFileBytes: a
// validation error (kRecordTooLargeMessage) otherwise. What a write checks for the merged
// record, checked before anything is written or queued.
Status check_record_size(EntityType kind, const EntityMutation& mutation);

// Writes `mutation` into the file of `kind` named by its envelope when `precondition`
// holds for the file as it is right before the replacement. A record whose encoded file
// would pass kMaxRecordFileBytes is refused (kRecordTooLargeMessage) before anything is
// written. A create never replaces a file
// that another program made meanwhile, and an update never replaces a change made after
// the precondition was checked: both answer Conflict instead.
Result<MutationOutcome> write_entity_file(FileSystem& fs, std::string_view root, EntityType kind,
                                          const EntityMutation& mutation,
                                          WritePrecondition precondition);
// The same below the open root: the kind's folder is opened from it without following a
// link, and the file is examined, read, written and flushed in that folder alone.
Result<MutationOutcome> write_entity_file(FileSystem& fs, const FolderHandle& root,
                                          EntityType kind, const EntityMutation& mutation,
                                          WritePrecondition precondition);
Result<MutationOutcome> write_entity_file(std::string_view root, EntityType kind,
                                          const EntityMutation& mutation,
                                          WritePrecondition precondition);

}  // namespace quillory
