#pragma once

// Deletion markers. Deleting a record writes "system/tombstones/<kind name>/<id>.json"
// instead of removing the record's file, so the deletion travels through file
// synchronisation like any other change. A tombstone is written under the same version
// protocol as an entity file; its version is that of the tombstone file itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/timestamp.h"
#include "base/uuid.h"
#include "json/value.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "storage/file_system.h"
#include "storage/mutation_outcome.h"

namespace quillory {

inline constexpr std::string_view kTombstoneRootFolder = "system/tombstones";

// Validates the tombstone file at `path` (inside the canonical `root`, in the folder of
// `expected_kind`, a kind name such as "relationship_type") and answers the id it names.
// The file is opened below the root without following a link anywhere: a link is no
// tombstone file ("墓碑实体路径必须是文件。", corrupt_data), and a file beyond
// kMaxRecordFileBytes is "文件过大：…" (corrupt_data).
Result<Uuid> parse_tombstone_file(FileSystem& fs, std::string_view root, std::string_view path,
                                  std::string_view expected_kind);
Result<Uuid> parse_tombstone_file(std::string_view root, std::string_view path,
                                  std::string_view expected_kind);

// The same for the file `name` in the open `folder`, read in that folder alone; `relative`
// is its path below the root, for messages.
Result<Uuid> parse_tombstone_at(FileSystem& fs, const FolderHandle& folder, std::string_view name,
                                std::string_view expected_kind, std::string_view relative);

// A tombstone folder below the root, checked to be a real folder with no link on the way;
// none when it does not exist. Every failure is workspace_unavailable: a write
// that cannot tell whether its record is deleted must wait, not be refused.
Result<std::optional<std::string>> resolve_tombstone_folder(FileSystem& fs, std::string_view root,
                                                            std::string_view folder);

// The tombstone folder at `relative` below the open folder `from` ("system/tombstones", or
// a kind's name below that), opened one folder at a time without following a link; none
// when it does not exist. The errors of resolve_tombstone_folder.
Result<std::optional<FolderHandle>> open_tombstone_folder(FileSystem& fs, const FolderHandle& from,
                                                          std::string_view relative);

// An open tombstone folder: its path and its entries' full paths inside it.
struct TombstoneListing {
  std::string folder;
  std::vector<std::string> entries;
  bool operator==(const TombstoneListing&) const = default;
};

// resolve_tombstone_folder, then the listing; none when the folder does not exist.
Result<std::optional<TombstoneListing>> check_tombstone_folder(FileSystem& fs,
                                                               std::string_view root,
                                                               std::string_view folder);

// The bytes of a tombstone file: the object pretty-printed in its own (sorted) order, with
// one line feed at the end.
Result<std::string> encode_tombstone_json(const json::Object& object);

// Writes the tombstone of `entity_id` of `kind` under `precondition`, which refers to the
// tombstone file's version. Members that another program added to an existing tombstone
// stay. The record's own file is not touched.
Result<MutationOutcome> write_tombstone_file(FileSystem& fs, std::string_view root, EntityType kind,
                                             const Uuid& entity_id, uint64_t revision,
                                             const Timestamp& updated_at, const Uuid& updated_by,
                                             WritePrecondition precondition);
// The same below the open root: the tombstone folders are opened from it without following
// a link, and the file is examined, read, written and flushed in the kind's folder alone.
Result<MutationOutcome> write_tombstone_file(FileSystem& fs, const FolderHandle& root,
                                             EntityType kind, const Uuid& entity_id,
                                             uint64_t revision, const Timestamp& updated_at,
                                             const Uuid& updated_by,
                                             WritePrecondition precondition);
Result<MutationOutcome> write_tombstone_file(std::string_view root, EntityType kind,
                                             const Uuid& entity_id, uint64_t revision,
                                             const Timestamp& updated_at, const Uuid& updated_by,
                                             WritePrecondition precondition);

}  // namespace quillory
