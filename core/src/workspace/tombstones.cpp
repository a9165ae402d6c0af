#include "workspace/tombstones.h"

#include <cerrno>
#include <utility>

#include "json/reader.h"
#include "json/writer.h"
#include "model/envelope.h"
#include "model/format1_numbers.h"
#include "model/tombstone.h"
#include "storage/atomic_write.h"
#include "storage/content_hash.h"
#include "storage/file_limits.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"
#include "storage/workspace_paths.h"

namespace quillory {

namespace {

// The largest current revision that still has a next one inside the safe integer range.
constexpr uint64_t kLastRevisionWithSuccessor = uint64_t{kMaxSafeInteger} - 1;

CommandError unavailable(std::string_view prefix, const OsError& error) {
  return CommandError::unavailable(std::string(prefix) + error.text());
}

CommandError corrupt(std::string_view message) {
  return CommandError::corrupt(std::string(message));
}

// Extension and stem of a file name: split at the last ".", unless that dot starts the
// name, which then has no extension.
std::optional<std::string_view> name_extension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string_view name_stem(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// The id a tombstone file's name gives: "<canonical uuid>.json".
Result<Uuid> tombstone_name_id(std::string_view name) {
  if (name.empty() || !is_valid_utf8(name)) return corrupt("墓碑文件名无效。");
  std::optional<std::string_view> extension = name_extension(name);
  if (!extension || *extension != "json") return corrupt("墓碑文件扩展名必须是 JSON。");
  std::string_view stem = name_stem(name);
  Result<Uuid, std::string> stem_id = Uuid::parse(stem);
  if (!stem_id.ok()) return corrupt("墓碑文件名必须是 UUID。");
  if (stem_id->to_string() != stem) return corrupt("墓碑文件名必须是规范 UUID。");
  return stem_id.value();
}

// Why a tombstone file could not be read; `relative` is its path below the root.
CommandError tombstone_read_error(const OsError& error, std::string_view relative) {
  if (error.code == ELOOP) return corrupt("墓碑实体路径必须是文件。");
  if (error.code == EXDEV) return CommandError::validation("墓碑路径越过工作区边界。");
  if (error.code == EFBIG) return corrupt(file_too_large_message(relative));
  if (error.is_not_found()) return unavailable("无法解析墓碑路径：", error);
  return unavailable("无法读取墓碑：", error);
}

// The id the tombstone file's bytes name, checked against the kind of its folder and the
// id of its name.
Result<Uuid> tombstone_id_of(std::string_view bytes, std::string_view expected_kind,
                             const Uuid& name_id) {
  Result<json::Value, std::string> value = json::parse_json_value(bytes);
  if (!value.ok()) return CommandError::corrupt("墓碑 JSON 损坏：" + value.error());
  if (std::optional<std::string> failure = check_format1_numbers(*value)) {
    return CommandError::corrupt(std::move(*failure));
  }
  Result<TombstoneRecord, std::string> record = tombstone_from_json_value(std::move(value).value());
  if (!record.ok()) return CommandError::corrupt("墓碑 JSON 损坏：" + record.error());
  if (record->schema_version != 1 || record->type != "tombstone") return corrupt("墓碑格式无效。");
  if (record->entity_type != expected_kind) {
    return corrupt("墓碑实体类型与 Workspace 路径不匹配。");
  }
  if (record->id != name_id) return corrupt("墓碑 ID 与 Workspace 文件名不匹配。");
  return record->id;
}

// A tombstone file as it stands: its object and its version.
struct ExistingTombstone {
  json::Object object;
  EntityVersion version;
};

// Where a tombstone write goes: the kind's tombstone folder, open, and the file's name.
struct TombstoneTarget {
  FileSystem& fs;
  const FolderHandle& folder;
  std::string file_name;
  std::string path;      // the folder's path joined with the file name
  std::string relative;  // the path below the root
};

Result<ExistingTombstone> read_existing_tombstone(const TombstoneTarget& target) {
  FsResult<std::string> bytes =
      target.fs.read_file_at(target.folder, target.file_name, kMaxRecordFileBytes);
  if (!bytes.ok()) {
    if (bytes.error().code == EFBIG) return corrupt(file_too_large_message(target.relative));
    return unavailable("无法读取现有墓碑：", bytes.error());
  }
  Result<json::Value, std::string> value = json::parse_json_value(*bytes);
  if (!value.ok()) return CommandError::corrupt("墓碑 JSON 损坏：" + value.error());
  if (std::optional<std::string> failure = check_format1_numbers(*value)) {
    return CommandError::corrupt(std::move(*failure));
  }
  if (!value->is_object()) return corrupt("墓碑 JSON 必须是对象。");
  const json::Value* revision_member = value->find("revision");
  if (revision_member == nullptr) return corrupt("墓碑 revision 无效。");
  Result<uint64_t, std::string> revision = u64_from_json_value(*revision_member);
  if (!revision.ok()) return corrupt("墓碑 revision 无效。");
  return ExistingTombstone{std::move(value->as_object()),
                           EntityVersion{*revision, content_hash(*bytes)}};
}

// Why an existing tombstone may not be written over, if it may not. After a failure to
// reread it, a target that is gone means another program removed it meanwhile.
Result<std::optional<MutationOutcome>> changed_since_read(const TombstoneTarget& target,
                                                          const EntityVersion& read_version) {
  Result<ExistingTombstone> now = read_existing_tombstone(target);
  if (!now.ok()) {
    FsResult<FileStat> seen = target.fs.stat_at(target.folder, target.file_name);
    if (!seen.ok() && seen.error().is_not_found()) {
      return std::optional(MutationOutcome::conflict(target.path, std::nullopt));
    }
    return std::move(now).error();
  }
  if (now->version != read_version) {
    return std::optional(MutationOutcome::conflict(target.path, now->version));
  }
  return std::optional<MutationOutcome>();
}

// The tombstone object a delete writes.
json::Value fresh_tombstone(EntityType kind, const Uuid& entity_id, uint64_t revision,
                            const Timestamp& updated_at, const Uuid& updated_by) {
  TombstoneRecord record;
  record.entity_type = std::string(entity_type_name(kind));
  record.id = entity_id;
  record.revision = revision;
  record.updated_at = updated_at;
  record.updated_by = updated_by;
  return tombstone_to_json_value(record);
}

// The existing tombstone with the fresh one's members laid over it, as a write would leave it.
json::Object laid_over(const json::Object& existing, const json::Object& fresh) {
  json::Object merged = existing;
  for (const json::Member& member : fresh) json::sorted_insert(merged, member.key, member.value);
  return merged;
}

Result<MutationOutcome> rewrite_existing(const TombstoneTarget& target, std::string_view kind_name,
                                         const json::Object& fresh, uint64_t revision,
                                         const WritePrecondition& precondition) {
  Result<Uuid> valid =
      parse_tombstone_at(target.fs, target.folder, target.file_name, kind_name, target.relative);
  if (!valid.ok()) return std::move(valid).error();
  Result<ExistingTombstone> existing = read_existing_tombstone(target);
  if (!existing.ok()) return std::move(existing).error();

  json::Object merged = laid_over(existing->object, fresh);
  const EntityVersion& current = existing->version;
  if (merged == existing->object) {
    // It may be there from a try whose flush failed.
    if (Status flushed = flush_in_place(target.fs, target.folder, target.file_name); !flushed.ok()) {
      return std::move(flushed).error();
    }
    return MutationOutcome::unchanged(target.path, current);
  }

  if (precondition.kind == WritePrecondition::Kind::Absent ||
      precondition.version.revision != current.revision ||
      precondition.version.content_hash != current.content_hash) {
    return MutationOutcome::conflict(target.path, current);
  }
  if (current.revision > kLastRevisionWithSuccessor) {
    return CommandError::conflict("墓碑 revision 已达到 Workspace Format 1 安全整数上限。");
  }
  if (revision != current.revision + 1) {
    return CommandError::validation("条件墓碑更新必须使用当前 revision 的 checked next value。");
  }

  Result<std::string> bytes = encode_tombstone_json(merged);
  if (!bytes.ok()) return std::move(bytes).error();
  // The precondition held for the file as read above; another program may have changed it
  // since. Checking again right before the replacement keeps its change from being lost.
  Result<std::optional<MutationOutcome>> changed = changed_since_read(target, current);
  if (!changed.ok()) return std::move(changed).error();
  if (*changed) return std::move(**changed);
  Status written = write_file_atomically(target.fs, target.folder, target.file_name, *bytes);
  if (!written.ok()) return std::move(written).error();
  return MutationOutcome::updated(target.path, EntityVersion{revision, content_hash(*bytes)});
}

// The existing-target branch, entered after the target was examined or after a create
// found that another program made the file meanwhile.
Result<MutationOutcome> handle_existing(const TombstoneTarget& target, std::string_view kind_name,
                                        const FileStat& seen, const json::Object& fresh,
                                        uint64_t revision, const WritePrecondition& precondition) {
  if (seen.type == FileType::Directory) return corrupt("现有墓碑目标不是可读取的普通文件。");
  return rewrite_existing(target, kind_name, fresh, revision, precondition);
}

}  // namespace

Result<Uuid> parse_tombstone_file(FileSystem& fs, std::string_view root, std::string_view path,
                                  std::string_view expected_kind) {
  std::optional<std::string> relative = path_below(root, path);
  if (!relative) return CommandError::validation("墓碑路径越过工作区边界。");
  Result<Uuid> stem_id = tombstone_name_id(path_file_name(path));
  if (!stem_id.ok()) return stem_id;
  // Opened below the root without following a link anywhere: a tombstone that is a link
  // is no tombstone file, wherever it points, and costs only itself.
  FsResult<std::string> bytes = fs.read_beneath(std::string(root), *relative, kMaxRecordFileBytes);
  if (!bytes.ok()) return tombstone_read_error(bytes.error(), *relative);
  return tombstone_id_of(*bytes, expected_kind, *stem_id);
}

Result<Uuid> parse_tombstone_at(FileSystem& fs, const FolderHandle& folder, std::string_view name,
                                std::string_view expected_kind, std::string_view relative) {
  Result<Uuid> stem_id = tombstone_name_id(name);
  if (!stem_id.ok()) return stem_id;
  FsResult<std::string> bytes = fs.read_file_at(folder, std::string(name), kMaxRecordFileBytes);
  if (!bytes.ok()) return tombstone_read_error(bytes.error(), relative);
  return tombstone_id_of(*bytes, expected_kind, *stem_id);
}

Result<Uuid> parse_tombstone_file(std::string_view root, std::string_view path,
                                  std::string_view expected_kind) {
  return parse_tombstone_file(default_file_system(), root, path, expected_kind);
}

Result<std::optional<std::string>> resolve_tombstone_folder(FileSystem& fs, std::string_view root,
                                                            std::string_view folder) {
  std::optional<std::string> relative = path_below(root, folder);
  if (!relative) return CommandError::unavailable("无法确认墓碑目录：墓碑目录越过工作区边界。");
  FsResult<FileStat> seen = fs.stat_beneath(std::string(root), *relative);
  if (!seen.ok()) {
    if (seen.error().is_not_found()) return std::optional<std::string>();
    // A link on the way leads somewhere the scan never reads.
    if (seen.error().code == ELOOP) {
      return CommandError::unavailable("无法确认墓碑目录：墓碑目录越过工作区边界。");
    }
    return unavailable("无法检查墓碑目录：", seen.error());
  }
  // A link is not followed: it could lead the check to a folder other than the one the
  // scan reads.
  if (seen->type != FileType::Directory) {
    return CommandError::unavailable("墓碑目录状态不可用，未执行实体写入。");
  }
  return std::optional(join_path(root, *relative));
}

Result<std::optional<FolderHandle>> open_tombstone_folder(FileSystem& fs, const FolderHandle& from,
                                                          std::string_view relative) {
  const std::vector<PathComponent> parts = path_components(relative);
  FolderHandle current = from;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i].kind != PathComponent::Kind::Normal) {
      return CommandError::unavailable("无法确认墓碑目录：墓碑目录越过工作区边界。");
    }
    const std::string name(parts[i].text);
    FsResult<FileStat> seen = fs.stat_at(current, name);
    if (!seen.ok()) {
      if (seen.error().is_not_found()) return std::optional<FolderHandle>();
      return unavailable("无法检查墓碑目录：", seen.error());
    }
    if (seen->type != FileType::Directory) {
      // A link is not followed, wherever it points: at the folder itself it leaves the
      // state unknown, on the way to it it leads somewhere the scan never reads. A file on
      // the way means no such folder.
      if (last) return CommandError::unavailable("墓碑目录状态不可用，未执行实体写入。");
      if (seen->type == FileType::Symlink) {
        return CommandError::unavailable("无法确认墓碑目录：墓碑目录越过工作区边界。");
      }
      return std::optional<FolderHandle>();
    }
    FsResult<FolderHandle> opened = fs.open_folder_at(current, name);
    if (!opened.ok()) {
      // Swapped since it was looked at: judged as what it is now.
      const int code = opened.error().code;
      if (last && (code == ELOOP || code == ENOTDIR)) {
        return CommandError::unavailable("墓碑目录状态不可用，未执行实体写入。");
      }
      if (code == ELOOP) return CommandError::unavailable("无法确认墓碑目录：墓碑目录越过工作区边界。");
      if (opened.error().is_not_found()) return std::optional<FolderHandle>();
      return unavailable("无法检查墓碑目录：", opened.error());
    }
    current = std::move(opened).value();
  }
  return std::optional(std::move(current));
}

Result<std::optional<TombstoneListing>> check_tombstone_folder(FileSystem& fs,
                                                               std::string_view root,
                                                               std::string_view folder) {
  Result<std::optional<std::string>> resolved = resolve_tombstone_folder(fs, root, folder);
  if (!resolved.ok()) return std::move(resolved).error();
  if (!*resolved) return std::optional<TombstoneListing>();
  TombstoneListing listing{std::move(**resolved), {}};
  FsResult<std::vector<DirEntry>> entries =
      fs.list_beneath(std::string(root), *path_below(root, listing.folder));
  if (!entries.ok()) return unavailable("无法读取墓碑目录：", entries.error());
  listing.entries.reserve(entries->size());
  for (const DirEntry& entry : *entries) {
    listing.entries.push_back(join_path(listing.folder, entry.name));
  }
  return std::optional(std::move(listing));
}

Result<std::string> encode_tombstone_json(const json::Object& object) {
  json::Value value(object);
  if (std::optional<std::string> failure = check_format1_numbers(value)) {
    return CommandError::validation(std::move(*failure));
  }
  // The writer cannot fail: text that is not UTF-8 is written with replacement characters.
  std::string out;
  out.reserve(128);
  json::write(value, out, json::WriteOptions{.pretty = true, .sort_keys = false});
  out += '\n';
  return out;
}

Result<MutationOutcome> write_tombstone_file(FileSystem& fs, const FolderHandle& root,
                                             EntityType kind, const Uuid& entity_id,
                                             uint64_t revision, const Timestamp& updated_at,
                                             const Uuid& updated_by,
                                             WritePrecondition precondition) {
  std::string_view kind_name = entity_type_name(kind);
  const std::string relative_folder = join_path(kTombstoneRootFolder, kind_name);
  Result<FolderHandle> folder = ensure_entity_folder(fs, root, relative_folder);
  if (!folder.ok()) return std::move(folder).error();
  const std::string file_name = entity_id.to_string() + ".json";
  const TombstoneTarget target{fs,
                               *folder,
                               file_name,
                               join_path(folder->path(), file_name),
                               join_path(relative_folder, file_name)};

  json::Value fresh = fresh_tombstone(kind, entity_id, revision, updated_at, updated_by);
  if (std::optional<std::string> failure = check_format1_numbers(fresh)) {
    return CommandError::validation(std::move(*failure));
  }
  const json::Object& fresh_object = fresh.as_object();

  FsResult<FileStat> seen = fs.stat_at(*folder, file_name);
  if (seen.ok()) return handle_existing(target, kind_name, *seen, fresh_object, revision, precondition);
  if (!seen.error().is_not_found()) return unavailable("无法检查现有墓碑：", seen.error());
  if (precondition.kind == WritePrecondition::Kind::Matches) {
    return MutationOutcome::conflict(target.path, std::nullopt);
  }

  Result<std::string> bytes = encode_tombstone_json(fresh_object);
  if (!bytes.ok()) return std::move(bytes).error();
  // The create must not replace a tombstone that another program wrote after the
  // examination above; if one appeared, it is judged like any existing one.
  Result<CreateOutcome> created = create_file_atomically(fs, *folder, file_name, *bytes);
  if (!created.ok()) return std::move(created).error();
  if (*created == CreateOutcome::Created) {
    return MutationOutcome::created(target.path, EntityVersion{revision, content_hash(*bytes)});
  }
  FsResult<FileStat> appeared = fs.stat_at(*folder, file_name);
  if (!appeared.ok()) {
    if (appeared.error().is_not_found()) return MutationOutcome::conflict(target.path, std::nullopt);
    return unavailable("无法检查现有墓碑：", appeared.error());
  }
  return handle_existing(target, kind_name, *appeared, fresh_object, revision, precondition);
}

Result<MutationOutcome> write_tombstone_file(FileSystem& fs, std::string_view root, EntityType kind,
                                             const Uuid& entity_id, uint64_t revision,
                                             const Timestamp& updated_at, const Uuid& updated_by,
                                             WritePrecondition precondition) {
  Result<FolderHandle> top = open_workspace_root(fs, root);
  if (!top.ok()) return std::move(top).error();
  return write_tombstone_file(fs, *top, kind, entity_id, revision, updated_at, updated_by,
                              std::move(precondition));
}

Result<MutationOutcome> write_tombstone_file(std::string_view root, EntityType kind,
                                             const Uuid& entity_id, uint64_t revision,
                                             const Timestamp& updated_at, const Uuid& updated_by,
                                             WritePrecondition precondition) {
  return write_tombstone_file(default_file_system(), root, kind, entity_id, revision, updated_at,
                              updated_by, std::move(precondition));
}

}  // namespace quillory
