#include "workspace/entity_files.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "codec/entity_codec.h"
#include "model/format1_numbers.h"
#include "storage/atomic_write.h"
#include "storage/content_hash.h"
#include "storage/file_limits.h"
#include "storage/path_components.h"
#include "storage/workspace_paths.h"
#include "workspace/tombstone_check.h"

namespace quillory {

namespace {

// The largest current revision that still has a next one inside the safe integer range.
constexpr uint64_t kLastRevisionWithSuccessor = uint64_t{kMaxSafeInteger} - 1;

// One write in progress: where it goes and what it brings.
struct WriteTarget {
  FileSystem& fs;
  const FolderHandle& folder;  // the kind's folder, open
  std::string file_name;
  std::string relative_path;  // "<kind folder>/<file name>"
  std::string path;           // the folder's path joined with the file name
  const EntityMutation& mutation;
  const WritePrecondition& precondition;
};

// The record checked against the path it was read from.
Result<StoredEntity> stored_entity(std::string_view relative_path, const std::string& bytes) {
  Result<EntityDocument> document = decode_entity_file(relative_path, bytes);
  if (!document.ok()) return std::move(document).error();
  const EntityEnvelope& envelope = document->envelope;
  if (envelope.schema_version != 1) {
    return CommandError::corrupt("实体 schema_version 不是 Workspace Format 1。");
  }
  Result<EntityPath> place = parse_entity_path(relative_path);
  if (!place.ok()) return std::move(place).error();
  if (envelope.type != entity_type_name(place->type)) {
    return CommandError::corrupt("实体 Envelope 类型与 Workspace 路径不匹配。");
  }
  if (place->id && envelope.id != *place->id) {
    return CommandError::corrupt("实体 Envelope ID 与 Workspace 文件名不匹配。");
  }
  uint64_t revision = envelope.revision;
  return StoredEntity{std::move(document).value(), EntityVersion{revision, content_hash(bytes)}};
}

// The target as it is now, read in the very folder the write goes to.
Result<StoredEntity> read_target(const WriteTarget& write) {
  FsResult<std::string> bytes = write.fs.read_file_at(write.folder, write.file_name,
                                                      kMaxRecordFileBytes);
  if (!bytes.ok()) {
    const OsError& error = bytes.error();
    if (error.code == ELOOP || error.code == EXDEV) {
      return CommandError::validation("实体路径越过工作区边界。");
    }
    if (error.code == EFBIG) {
      return CommandError::corrupt(file_too_large_message(write.relative_path));
    }
    if (error.is_not_found()) return CommandError::unavailable("无法解析实体路径：" + error.text());
    return CommandError::unavailable("无法读取实体：" + error.text());
  }
  return stored_entity(write.relative_path, *bytes);
}

// No write may leave a record that the next read refuses as too large.
Status within_record_cap(std::string_view bytes) {
  if (bytes.size() <= kMaxRecordFileBytes) return {};
  return CommandError::validation(std::string(kRecordTooLargeMessage));
}

bool precondition_holds(const WritePrecondition& precondition, const EntityVersion& current) {
  return precondition.kind == WritePrecondition::Kind::Matches &&
         precondition.version.revision == current.revision &&
         precondition.version.content_hash == current.content_hash;
}

// Whether the file still is the one whose version was checked. Answers the outcome that
// ends the write when it is not: another program replaced it (Conflict with its version)
// or removed it (Conflict without one).
Result<std::optional<MutationOutcome>> changed_since_read(const WriteTarget& write,
                                                          const EntityVersion& read_version) {
  Result<StoredEntity> now = read_target(write);
  if (!now.ok()) {
    FsResult<FileStat> seen = write.fs.stat_at(write.folder, write.file_name);
    if (!seen.ok() && seen.error().is_not_found()) {
      return std::optional(MutationOutcome::conflict(write.path, std::nullopt));
    }
    return std::move(now).error();
  }
  if (now->version != read_version) {
    return std::optional(MutationOutcome::conflict(write.path, now->version));
  }
  return std::optional<MutationOutcome>();
}

Result<MutationOutcome> update_existing(const WriteTarget& write) {
  Result<StoredEntity> current = read_target(write);
  if (!current.ok()) return std::move(current).error();
  const EntityVersion& version = current->version;

  EntityDocument merged = merge_mutation(write.mutation, &current->document);
  if (Status numbers = check_document_numbers(merged); !numbers.ok()) {
    return std::move(numbers).error();
  }
  // Equal content needs no write whatever the precondition says: the file already holds
  // what the caller wants. It may be there from a try whose flush failed, though.
  if (documents_equal(merged, current->document, write.path)) {
    if (Status flushed = flush_in_place(write.fs, write.folder, write.file_name); !flushed.ok()) {
      return std::move(flushed).error();
    }
    return MutationOutcome::unchanged(write.path, version);
  }
  if (!precondition_holds(write.precondition, version)) {
    return MutationOutcome::conflict(write.path, version);
  }
  if (version.revision > kLastRevisionWithSuccessor) {
    return CommandError::conflict("实体 revision 已达到 Workspace Format 1 安全整数上限。");
  }
  if (merged.envelope.revision != version.revision + 1) {
    return CommandError::validation("条件更新必须使用当前 revision 的 checked next value。");
  }

  Result<std::string> bytes = encode_entity_file(write.path, merged);
  if (!bytes.ok()) return std::move(bytes).error();
  if (Status fits = within_record_cap(*bytes); !fits.ok()) return std::move(fits).error();
  // The precondition held for the file as read above; another program may have changed it
  // since. Checking again right before the replacement keeps its change from being lost.
  Result<std::optional<MutationOutcome>> changed = changed_since_read(write, version);
  if (!changed.ok()) return std::move(changed).error();
  if (*changed) return std::move(**changed);
  Status written = write_file_atomically(write.fs, write.folder, write.file_name, *bytes);
  if (!written.ok()) return std::move(written).error();
  return MutationOutcome::updated(write.path,
                                  EntityVersion{version.revision + 1, content_hash(*bytes)});
}

// The examination of the target, without following a link: none when nothing is there.
Result<std::optional<FileStat>> examine_target(const WriteTarget& write) {
  FsResult<FileStat> seen = write.fs.stat_at(write.folder, write.file_name);
  if (!seen.ok()) {
    if (seen.error().is_not_found()) return std::optional<FileStat>();
    return CommandError::unavailable("无法检查现有实体：" + seen.error().text());
  }
  if (seen->type == FileType::Directory) {
    return CommandError::corrupt("现有实体目标不是可读取的普通文件。");
  }
  return std::optional(*seen);
}

Result<MutationOutcome> create_absent(const WriteTarget& write) {
  if (write.precondition.kind == WritePrecondition::Kind::Matches) {
    return MutationOutcome::conflict(write.path, std::nullopt);
  }
  EntityDocument merged = merge_mutation(write.mutation, nullptr);
  if (Status numbers = check_document_numbers(merged); !numbers.ok()) {
    return std::move(numbers).error();
  }
  Result<std::string> bytes = encode_entity_file(write.path, merged);
  if (!bytes.ok()) return std::move(bytes).error();
  if (Status fits = within_record_cap(*bytes); !fits.ok()) return std::move(fits).error();
  // The rename refuses to replace a file that another program made after the target was
  // examined; that file is then judged like any existing one.
  Result<CreateOutcome> created =
      create_file_atomically(write.fs, write.folder, write.file_name, *bytes);
  if (!created.ok()) return std::move(created).error();
  if (*created == CreateOutcome::Created) {
    return MutationOutcome::created(
        write.path, EntityVersion{merged.envelope.revision, content_hash(*bytes)});
  }
  Result<std::optional<FileStat>> appeared = examine_target(write);
  if (!appeared.ok()) return std::move(appeared).error();
  // Made and removed again in between: whatever is going on there is not ours to settle.
  if (!*appeared) return MutationOutcome::conflict(write.path, std::nullopt);
  return update_existing(write);
}

}  // namespace

Result<StoredEntity> read_entity_file(FileSystem& fs, std::string_view root,
                                      std::string_view relative_path) {
  Result<std::string> bytes = resolve_entity_path(fs, root, relative_path);
  if (!bytes.ok()) return std::move(bytes).error();
  return stored_entity(relative_path, *bytes);
}

Result<StoredEntity> read_entity_file(std::string_view root, std::string_view relative_path) {
  return read_entity_file(default_file_system(), root, relative_path);
}

Result<EntityDocument> read_entity_document(FileSystem& fs, std::string_view root,
                                            std::string_view relative_path) {
  Result<StoredEntity> stored = read_entity_file(fs, root, relative_path);
  if (!stored.ok()) return std::move(stored).error();
  return std::move(stored->document);
}

Result<EntityDocument> read_entity_document(std::string_view root, std::string_view relative_path) {
  return read_entity_document(default_file_system(), root, relative_path);
}

Result<MutationOutcome> write_entity_file(FileSystem& fs, const FolderHandle& root,
                                          EntityType kind, const EntityMutation& mutation,
                                          WritePrecondition precondition) {
  const EntityEnvelope& envelope = mutation.envelope;
  if (envelope.schema_version != 1) {
    return CommandError::validation("仅允许写入 schema_version 1 的 Workspace 实体。");
  }
  std::string_view kind_name = entity_type_name(kind);
  if (envelope.type != kind_name) {
    return CommandError::validation("实体类型与目标 Workspace 目录不匹配。");
  }

  // Before the folders are made: a record too large to read back leaves no trace.
  if (Status fits = check_record_size(kind, mutation); !fits.ok()) return std::move(fits).error();

  std::string folder_name(entity_type_folder(kind));
  std::string file_name = kind == EntityType::Profile
                              ? std::string("profile.md")
                              : envelope.id.to_string() + "." +
                                    std::string(entity_type_extension(kind));
  std::string target_path = join_path(join_path(root.path(), folder_name), file_name);

  Result<bool> tombstoned = entity_is_tombstoned(fs, root, kind, envelope.id);
  if (!tombstoned.ok()) return std::move(tombstoned).error();
  if (*tombstoned) return MutationOutcome::conflict(target_path, std::nullopt);

  Result<FolderHandle> folder = ensure_entity_folder(fs, root, folder_name);
  if (!folder.ok()) return std::move(folder).error();
  WriteTarget write{fs,       *folder,  file_name, folder_name + "/" + file_name,
                    std::move(target_path), mutation, precondition};

  Result<std::optional<FileStat>> seen = examine_target(write);
  if (!seen.ok()) return std::move(seen).error();
  if (!*seen) return create_absent(write);
  return update_existing(write);
}

Result<MutationOutcome> write_entity_file(FileSystem& fs, std::string_view root, EntityType kind,
                                          const EntityMutation& mutation,
                                          WritePrecondition precondition) {
  Result<FolderHandle> top = open_workspace_root(fs, root);
  if (!top.ok()) return std::move(top).error();
  return write_entity_file(fs, *top, kind, mutation, std::move(precondition));
}

Status check_record_size(EntityType kind, const EntityMutation& mutation) {
  std::string file_name = kind == EntityType::Profile
                              ? std::string("profile.md")
                              : "record." + std::string(entity_type_extension(kind));
  Result<std::string> bytes = encode_entity_file(file_name, materialize_mutation(mutation));
  if (!bytes.ok()) return {};  // the write itself says what is wrong with it
  return within_record_cap(*bytes);
}

Result<MutationOutcome> write_entity_file(std::string_view root, EntityType kind,
                                          const EntityMutation& mutation,
                                          WritePrecondition precondition) {
  return write_entity_file(default_file_system(), root, kind, mutation, std::move(precondition));
}

}  // namespace quillory
