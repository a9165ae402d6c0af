#include "workspace/scan.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <unordered_set>
#include <utility>

#include "model/entity_type.h"
#include "model/manifest.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"
#include "storage/workspace_paths.h"
#include "workspace/entity_files.h"
#include "workspace/parallel_for.h"
#include "workspace/tombstones.h"

namespace quillory {

namespace {

using IdSet = std::unordered_set<Uuid, UuidHash>;

constexpr size_t kKindCount = kAllEntityTypes.size();

size_t slot(EntityType kind) { return static_cast<size_t>(kind); }

void add_issue(WorkspaceSnapshot& snapshot, std::string path, std::string message,
               ErrorCode code) {
  snapshot.issues.push_back(ScanIssue{std::move(path), std::move(message), code});
  snapshot.mark_partial();
}

// The text after the last "." of a name that does not begin with that ".".
std::optional<std::string_view> name_extension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

// The ten kinds in the order of their names, which is the order of the records.
std::array<EntityType, kKindCount> kinds_by_name() {
  std::array<EntityType, kKindCount> kinds = kAllEntityTypes;
  std::sort(kinds.begin(), kinds.end(), [](EntityType a, EntityType b) {
    return entity_type_name(a) < entity_type_name(b);
  });
  return kinds;
}

struct Tombstones {
  std::array<IdSet, kKindCount> ids;
  // Kinds whose tombstones could not all be read: their records cannot be told apart from
  // deleted ones, so their folders are not read at all.
  std::array<bool, kKindCount> uncertain{};
};

class Scanner {
 public:
  Scanner(FileSystem& fs, std::string_view root, ScanCache* cache)
      : fs_(fs), root_(root), cache_(cache) {}

  WorkspaceSnapshot run() {
    if (read_tombstones()) read_entities();
    sort_scan_issues(snapshot_.issues);
    return std::move(snapshot_);
  }

 private:
  struct FileJob {
    EntityType kind;
    std::string path;  // canonical folder + name
    std::string relative;  // folder name + "/" + name, as stored
    FileStat identity;
    DocumentRef document;
    bool fresh = false;  // decoded by this scan
    std::optional<CommandError> error;
  };

  std::string relative(std::string_view path) const { return relative_slash_path(root_, path); }

  // False when the tombstone root itself is unusable: nothing else is read then.
  bool read_tombstones() {
    ScanFolder top = scan_directory(fs_, root_, join_path(root_, kTombstoneRootFolder), true,
                                    snapshot_.issues);
    if (top.state == ScanFolder::State::Missing) return true;
    if (top.state == ScanFolder::State::Reported) {
      snapshot_.status = ScanStatus::TombstonesUnreadable;
      return false;
    }
    for (const std::string& name : top.names) {
      if (is_temp_file_name(name)) continue;
      std::string entry = join_path(top.folder, name);
      std::optional<EntityType> kind = entity_type_from_name(utf8_lossy(name));
      if (!kind) {
        add_issue(snapshot_, relative(entry), "墓碑路径包含未知实体类型。", ErrorCode::CorruptData);
        continue;
      }
      ScanFolder folder = scan_directory(fs_, root_, entry, false, snapshot_.issues);
      if (folder.state != ScanFolder::State::Listing) {
        tombstones_.uncertain[slot(*kind)] = true;
        snapshot_.mark_partial();
        continue;
      }
      for (const std::string& file : folder.names) {
        if (is_temp_file_name(file)) continue;
        read_tombstone(*kind, join_path(folder.folder, file));
      }
    }
    return true;
  }

  void read_tombstone(EntityType kind, const std::string& path) {
    // A link is followed here; only a link's target can be a file. A plain file is known by
    // its own identity and may come from the cache.
    std::optional<FileStat> identity;
    bool is_file = false;
    if (FsResult<FileStat> own = fs_.lstat(path); own.ok()) {
      if (own->type == FileType::Regular) {
        identity = *own;
        is_file = true;
      } else if (own->type == FileType::Symlink) {
        FsResult<FileStat> target = fs_.stat(path);
        is_file = target.ok() && target->type == FileType::Regular;
      }
    }
    if (!is_file) {
      add_issue(snapshot_, relative(path), "墓碑实体路径必须是文件。", ErrorCode::CorruptData);
      return;
    }
    IdSet& ids = tombstones_.ids[slot(kind)];
    if (cache_ && identity) {
      if (const Uuid* id = cache_->find_tombstone(path, *identity)) {
        ids.insert(*id);
        return;
      }
    }
    Result<Uuid> id = parse_tombstone_file(fs_, root_, path, entity_type_name(kind));
    if (!id.ok()) {
      CommandError& error = id.error();
      if (error.code != ErrorCode::CorruptData) tombstones_.uncertain[slot(kind)] = true;
      add_issue(snapshot_, relative(path), std::move(error.message), error.code);
      return;
    }
    ids.insert(*id);
    if (cache_ && identity) cache_->keep_tombstone(path, *identity, *id);
  }

  void read_entities() {
    std::vector<FileJob> jobs;
    for (EntityType kind : kAllEntityTypes) {
      if (tombstones_.uncertain[slot(kind)]) {
        snapshot_.mark_partial();
        continue;
      }
      list_entity_folder(kind, jobs);
    }
    decode(jobs);

    IdSet seen;
    seen.reserve(jobs.size());
    std::array<std::vector<DocumentRef>, kKindCount> buckets;
    for (FileJob& job : jobs) {
      if (job.error) {
        ErrorCode code =
            job.error->code == ErrorCode::Validation ? ErrorCode::CorruptData : job.error->code;
        add_issue(snapshot_, relative(job.path), std::move(job.error->message), code);
        continue;
      }
      if (cache_ && job.fresh) cache_->keep_document(job.path, job.identity, job.document);
      const Uuid& id = job.document->envelope.id;
      if (!seen.insert(id).second) {
        add_issue(snapshot_, relative(job.path), "Workspace 包含重复实体 ID。",
                  ErrorCode::CorruptData);
        continue;
      }
      if (tombstones_.ids[slot(job.kind)].contains(id)) continue;
      buckets[slot(job.kind)].push_back(std::move(job.document));
    }

    static const std::array<EntityType, kKindCount> order = kinds_by_name();
    snapshot_.documents.reserve(jobs.size());
    auto by_id = [](const DocumentRef& a, const DocumentRef& b) {
      return a->envelope.id < b->envelope.id;
    };
    for (EntityType kind : order) {
      std::vector<DocumentRef>& bucket = buckets[slot(kind)];
      // Listings come sorted by name and names are ids, so this rarely has work to do.
      if (!std::is_sorted(bucket.begin(), bucket.end(), by_id)) {
        std::sort(bucket.begin(), bucket.end(), by_id);
      }
      std::move(bucket.begin(), bucket.end(), std::back_inserter(snapshot_.documents));
    }
  }

  void list_entity_folder(EntityType kind, std::vector<FileJob>& jobs) {
    std::string_view folder_name = entity_type_folder(kind);
    ScanFolder folder = scan_directory(fs_, root_, join_path(root_, folder_name), true,
                                       snapshot_.issues);
    if (folder.state == ScanFolder::State::Missing) return;
    if (folder.state == ScanFolder::State::Reported) {
      snapshot_.mark_partial();
      return;
    }
    std::string_view extension = entity_type_extension(kind);
    for (const std::string& name : folder.names) {
      if (is_temp_file_name(name)) continue;
      std::string path = join_path(folder.folder, name);
      FsResult<FileStat> own = fs_.lstat(path);
      if (!own.ok()) {
        // Deleted since the listing: the folder simply no longer holds it.
        if (own.error().is_not_found()) continue;
        add_issue(snapshot_, std::string(folder_name), "无法读取实体目录项：" + own.error().text(),
                  ErrorCode::WorkspaceUnavailable);
        continue;
      }
      if (own->type != FileType::Regular) {
        if (name_extension(name) == extension) {
          add_issue(snapshot_, relative(path), "匹配实体扩展名的路径必须是普通文件。",
                    ErrorCode::CorruptData);
        }
        continue;
      }
      jobs.push_back(FileJob{kind, std::move(path), join_path(folder_name, name), *own, nullptr,
                             false, std::nullopt});
    }
  }

  // Decodes what the cache does not hold, on several threads when there is much of it.
  void decode(std::vector<FileJob>& jobs) {
    std::vector<size_t> misses;
    for (size_t i = 0; i < jobs.size(); ++i) {
      if (cache_) jobs[i].document = cache_->find_document(jobs[i].path, jobs[i].identity);
      if (!jobs[i].document) misses.push_back(i);
    }
    parallel_for(misses.size(), [&](size_t k) {
      FileJob& job = jobs[misses[k]];
      Result<StoredEntity> stored = read_entity_file(fs_, root_, job.relative);
      if (!stored.ok()) {
        job.error = std::move(stored).error();
        return;
      }
      job.document = std::make_shared<const EntityDocument>(std::move(stored->document));
      job.fresh = true;
    });
  }

  FileSystem& fs_;
  std::string_view root_;
  ScanCache* cache_;
  WorkspaceSnapshot snapshot_;
  Tombstones tombstones_;
};

}  // namespace

ScanFolder scan_directory(FileSystem& fs, std::string_view root, std::string_view folder,
                          bool missing_ok, std::vector<ScanIssue>& issues) {
  std::string path(folder);
  auto reported = [&](std::string message, ErrorCode code) {
    issues.push_back(ScanIssue{relative_slash_path(root, folder), std::move(message), code});
    return ScanFolder{ScanFolder::State::Reported, {}, {}};
  };
  FsResult<FileStat> own = fs.lstat(path);
  if (!own.ok()) {
    if (missing_ok && own.error().is_not_found()) return ScanFolder{};
    return reported("无法检查扫描目录：" + own.error().text(), ErrorCode::WorkspaceUnavailable);
  }
  if (own->type == FileType::Symlink) {
    return reported("扫描目录不能是符号链接。", ErrorCode::Validation);
  }
  if (own->type != FileType::Directory) {
    return reported("扫描路径不是目录。", ErrorCode::CorruptData);
  }
  FsResult<std::string> canonical = fs.canonicalize(path);
  if (!canonical.ok()) {
    return reported("无法解析扫描目录：" + canonical.error().text(),
                    ErrorCode::WorkspaceUnavailable);
  }
  if (!path_starts_with(*canonical, root)) {
    return reported("扫描目录越过工作区边界。", ErrorCode::Validation);
  }
  FsResult<std::vector<std::string>> names = fs.list_dir(*canonical);
  if (!names.ok()) {
    return reported("无法读取扫描目录：" + names.error().text(), ErrorCode::WorkspaceUnavailable);
  }
  return ScanFolder{ScanFolder::State::Listing, std::move(canonical).value(),
                    std::move(names).value()};
}

Status check_workspace_root(FileSystem& fs, std::string_view root) {
  auto unreachable = [](const OsError& error) {
    return CommandError::unavailable(std::string(kWorkspaceUnreachablePrefix) + error.text());
  };
  FsResult<FileStat> folder = fs.stat(std::string(root));
  if (!folder.ok()) return unreachable(folder.error());
  if (folder->type != FileType::Directory) return unreachable(OsError{ENOTDIR});
  // A disk that was unmounted may leave its empty mount point behind: without the manifest
  // the folder is not the workspace any more.
  FsResult<FileStat> manifest = fs.stat(join_path(root, kManifestFileName));
  if (!manifest.ok()) return unreachable(manifest.error());
  return {};
}

Result<WorkspaceSnapshot> scan_workspace(FileSystem& fs, std::string_view root,
                                         ScanCache* cache) {
  if (Status reachable = check_workspace_root(fs, root); !reachable) {
    return std::move(reachable).error();
  }
  if (cache) cache->begin_scan();
  WorkspaceSnapshot snapshot = Scanner(fs, root, cache).run();
  // Gone while it was read: what was found cannot be told from a workspace that was
  // emptied.
  if (Status reachable = check_workspace_root(fs, root); !reachable) {
    return std::move(reachable).error();
  }
  if (cache) cache->end_scan();
  snapshot.reindex();
  return snapshot;
}

Result<WorkspaceSnapshot> scan_workspace(std::string_view root) {
  return scan_workspace(default_file_system(), root);
}

}  // namespace quillory
