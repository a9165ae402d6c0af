#include "workspace/scan.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <array>
#include <cerrno>
#include <exception>
#include <mutex>
#include <iterator>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/entity_type.h"
#include "model/manifest.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"
#include "storage/workspace_paths.h"
#include "workspace/folder_listings.h"
#include "workspace/listed_entity.h"
#include "workspace/parallel_for.h"
#include "workspace/tombstones.h"

namespace quillory {

namespace {

using IdSet = std::unordered_set<Uuid, UuidHash>;

constexpr size_t kKindCount = kAllEntityTypes.size();

constexpr std::string_view kUndecodablePrefix = "无法解码文件：";

// Far above an ordinary record, far below the cap.
constexpr uint64_t kLargeFileBytes = uint64_t{1} << 20;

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

constexpr std::string_view kDuplicateIdMessage = "Workspace 包含重复实体 ID。";

uint16_t kind_bit(EntityType kind) { return static_cast<uint16_t>(1u << slot(kind)); }

class Scanner {
 public:
  Scanner(FileSystem& fs, std::string_view root, ScanCache* cache, FolderListings* listings,
          ScanTrace* trace = nullptr)
      : fs_(fs), root_(root), cache_(cache), listings_(listings), trace_(trace) {}

  WorkspaceSnapshot run() {
    if (trace_) *trace_ = ScanTrace{};
    snapshot_.layout = new_snapshot_layout();
    const bool entities = read_tombstones();
    if (entities) read_entities();
    sort_scan_issues(snapshot_.issues);
    release_memory();
    if (trace_) {
      trace_->patchable = entities && !unreadable_entry_ &&
                          std::none_of(tombstones_.uncertain.begin(), tombstones_.uncertain.end(),
                                       [](bool uncertain) { return uncertain; });
      trace_->tombstones = std::move(tombstones_.ids);
    }
    return std::move(snapshot_);
  }

  void release_memory() {
    // Decoding large or refused files leaves freed memory in the allocator's per-thread
    // pools, which would otherwise stay resident after the call.
    if (refused_.load() || decoded_bytes_.load() > kLargeFileBytes) ::malloc_trim(0);
  }

  // The tombstones alone, as run() reads them: false when their root is unusable; what
  // was found is in `tombstones` and `issues` (unsorted).
  bool tombstones_only(std::array<IdSet, kKindCount>& tombstones, bool& uncertain,
                       std::vector<ScanIssue>& issues) {
    const bool usable = read_tombstones();
    tombstones = std::move(tombstones_.ids);
    uncertain = std::any_of(tombstones_.uncertain.begin(), tombstones_.uncertain.end(),
                            [](bool one) { return one; });
    issues = std::move(snapshot_.issues);
    return usable;
  }

  // What one entry of a kind's folder holds, examined and judged as run() judges it.
  struct Judged {
    DocumentRef document;  // a readable record
    bool unreadable = false;  // its attributes could not be read (and it is still there)
  };
  Judged judge_entry(EntityType kind, const ScanFolder& folder, const DirEntry& entry,
                     std::vector<ScanIssue>& issues) {
    FileJob job{kind, join_path(folder.folder, entry.name), entry.error, entry.stat,
                nullptr, false, std::nullopt};
    examine(job);
    Judged judged;
    judged.unreadable = job.unreadable && !job.unreadable->is_not_found();
    judged.document = judge(job, issues);
    return judged;
  }

 private:
  // Positions while records are gathered: the kind's slot above this many bits, the place
  // in its bucket below.
  static constexpr unsigned kSlotShift = 40;
  static constexpr size_t kDropped = ~size_t{0};

  // One entry of an entity folder, looked at (and read when needed) on any thread, then
  // judged in listing order.
  struct FileJob {
    EntityType kind;
    std::string path;  // canonical folder + name
    std::optional<OsError> unreadable;  // its attributes could not be read
    FileStat identity;  // its own attributes (a link is not followed)
    DocumentRef document;
    bool fresh = false;  // decoded by this scan
    std::optional<CommandError> error;
  };

  std::string relative(std::string_view path) const { return relative_slash_path(root_, path); }

  // The record of an examined entry when it is readable; its issue otherwise, if it has
  // one.
  DocumentRef judge(FileJob& job, std::vector<ScanIssue>& issues) {
    if (job.unreadable) {
      // Deleted since the listing: the folder simply no longer holds it.
      if (job.unreadable->is_not_found()) return nullptr;
      issues.push_back(ScanIssue{std::string(entity_type_folder(job.kind)),
                                 "无法读取实体目录项：" + job.unreadable->text(),
                                 ErrorCode::WorkspaceUnavailable});
      return nullptr;
    }
    if (job.identity.type != FileType::Regular) {
      if (name_extension(path_file_name(job.path)) == entity_type_extension(job.kind)) {
        issues.push_back(ScanIssue{relative(job.path), "匹配实体扩展名的路径必须是普通文件。",
                                   ErrorCode::CorruptData});
      }
      return nullptr;
    }
    if (job.error) {
      ErrorCode code =
          job.error->code == ErrorCode::Validation ? ErrorCode::CorruptData : job.error->code;
      issues.push_back(ScanIssue{relative(job.path), std::move(job.error->message), code});
      return nullptr;
    }
    if (cache_ && job.fresh) cache_->keep_document(job.path, job.identity, job.document);
    return std::move(job.document);
  }

  // A folder as scan_directory finds it: kept from an earlier scan when there are kept
  // listings, looked at now otherwise.
  const ScanFolder& list(std::string_view folder, bool missing_ok) {
    if (listings_) return listings_->folder(fs_, root_, folder, missing_ok, snapshot_.issues);
    fresh_.push_back(scan_directory(fs_, root_, folder, missing_ok, snapshot_.issues));
    return fresh_.back();
  }

  // False when the tombstone root itself is unusable: nothing else is read then.
  bool read_tombstones() {
    const ScanFolder& top = list(join_path(root_, kTombstoneRootFolder), true);
    if (top.state == ScanFolder::State::Missing) return true;
    if (top.state == ScanFolder::State::Reported) {
      snapshot_.status = ScanStatus::TombstonesUnreadable;
      return false;
    }
    for (const DirEntry& top_entry : top.entries) {
      const std::string& name = top_entry.name;
      if (is_temp_file_name(name)) continue;
      std::string entry = join_path(top.folder, name);
      std::optional<EntityType> kind = entity_type_from_name(utf8_lossy(name));
      if (!kind) {
        add_issue(snapshot_, relative(entry), "墓碑路径包含未知实体类型。", ErrorCode::CorruptData);
        continue;
      }
      const ScanFolder& folder = list(entry, false);
      if (folder.state != ScanFolder::State::Listing) {
        tombstones_.uncertain[slot(*kind)] = true;
        snapshot_.mark_partial();
        continue;
      }
      for (const DirEntry& file : folder.entries) {
        if (is_temp_file_name(file.name)) continue;
        read_tombstone(*kind, join_path(folder.folder, file.name), file);
      }
    }
    return true;
  }

  void read_tombstone(EntityType kind, const std::string& path, const DirEntry& entry) {
    // Only a regular file is a tombstone: a link is not followed, wherever it points, and
    // costs only itself, so one planted link never hides a whole kind.
    if (entry.error || entry.stat.type != FileType::Regular) {
      add_issue(snapshot_, relative(path), "墓碑实体路径必须是文件。", ErrorCode::CorruptData);
      return;
    }
    IdSet& ids = tombstones_.ids[slot(kind)];
    if (cache_) {
      if (const Uuid* id = cache_->find_tombstone(path, entry.stat)) {
        ids.insert(*id);
        return;
      }
    }
    Result<Uuid> id = contained([&] { return parse_tombstone_file(fs_, root_, path, entity_type_name(kind)); });
    if (!id.ok()) {
      CommandError& error = id.error();
      if (error.code != ErrorCode::CorruptData) tombstones_.uncertain[slot(kind)] = true;
      add_issue(snapshot_, relative(path), std::move(error.message), error.code);
      return;
    }
    ids.insert(*id);
    if (cache_) cache_->keep_tombstone(path, entry.stat, *id);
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
    parallel_for(jobs.size(), [&](size_t i) { examine(jobs[i]); });

    // Seen ids, and in the end the snapshot's index: while the records are gathered, each
    // id maps to its kind's bucket and its place there.
    DocumentIndex<Uuid, UuidHash>::Map positions;
    positions.reserve(jobs.size());
    std::array<std::vector<DocumentRef>, kKindCount> buckets;
    if (trace_) trace_->claims.reserve(jobs.size());
    for (FileJob& job : jobs) {
      if (job.unreadable && !job.unreadable->is_not_found()) unreadable_entry_ = true;
      const size_t issues = snapshot_.issues.size();
      job.document = judge(job, snapshot_.issues);
      if (snapshot_.issues.size() != issues) snapshot_.mark_partial();
      if (!job.document) continue;
      if (trace_) {
        trace_->claims[job.document->envelope.id] |= kind_bit(job.kind);
        if (job.kind == EntityType::Profile) trace_->profile = job.document->envelope.id;
      }
      auto [seen, first] = positions.try_emplace(job.document->envelope.id, kDropped);
      if (!first) {
        add_issue(snapshot_, relative(job.path), std::string(kDuplicateIdMessage),
                  ErrorCode::CorruptData);
        continue;
      }
      // A deleted record keeps its id among the seen ones, so a later copy of it is still
      // a duplicate.
      if (tombstones_.ids[slot(job.kind)].contains(seen->first)) continue;
      std::vector<DocumentRef>& bucket = buckets[slot(job.kind)];
      seen->second = (slot(job.kind) << kSlotShift) | bucket.size();
      bucket.push_back(std::move(job.document));
    }

    static const std::array<EntityType, kKindCount> order = kinds_by_name();
    std::array<size_t, kKindCount> offsets{};
    snapshot_.documents.reserve(jobs.size());
    bool resorted = false;
    auto by_id = [](const DocumentRef& a, const DocumentRef& b) {
      return a->envelope.id < b->envelope.id;
    };
    for (EntityType kind : order) {
      std::vector<DocumentRef>& bucket = buckets[slot(kind)];
      // Listings come sorted by name and names are ids, so this rarely has work to do.
      if (!std::is_sorted(bucket.begin(), bucket.end(), by_id)) {
        std::sort(bucket.begin(), bucket.end(), by_id);
        resorted = true;
      }
      offsets[slot(kind)] = snapshot_.documents.size();
      std::move(bucket.begin(), bucket.end(), std::back_inserter(snapshot_.documents));
    }
    if (resorted) {
      snapshot_.reindex();
      return;
    }
    std::erase_if(positions, [](const auto& entry) { return entry.second == kDropped; });
    for (auto& [id, place] : positions) {
      place = offsets[place >> kSlotShift] + (place & ((size_t{1} << kSlotShift) - 1));
    }
    snapshot_.by_id.adopt(std::move(positions));
  }

  void list_entity_folder(EntityType kind, std::vector<FileJob>& jobs) {
    const ScanFolder& folder = list(join_path(root_, entity_type_folder(kind)), true);
    if (folder.state == ScanFolder::State::Missing) return;
    if (folder.state == ScanFolder::State::Reported) {
      snapshot_.mark_partial();
      return;
    }
    jobs.reserve(jobs.size() + folder.entries.size());
    for (const DirEntry& entry : folder.entries) {
      if (is_temp_file_name(entry.name)) continue;
      jobs.push_back(FileJob{kind, join_path(folder.folder, entry.name), entry.error, entry.stat,
                             nullptr, false, std::nullopt});
    }
  }

  // Decodes one entry unless the cache knows it. Runs on several threads at once, each on
  // its own entry.
  void examine(FileJob& job) {
    if (job.unreadable || job.identity.type != FileType::Regular) return;
    if (cache_) {
      job.document = cache_->find_document(job.path, job.identity);
      if (job.document) return;
    }
    // The name as stored, bytes and all: folder name + "/" + the listed name.
    std::string relative = join_path(entity_type_folder(job.kind), path_file_name(job.path));
    // Large files are decoded one at a time, so that the memory a scan needs at once does
    // not grow with the number of cores.
    std::unique_lock<std::mutex> one_large_file(large_file_, std::defer_lock);
    if (job.identity.size > kLargeFileBytes) one_large_file.lock();
    Result<EntityDocument> read = contained([&] { return read_listed_entity(fs_, root_, relative); });
    decoded_bytes_.fetch_add(job.identity.size, std::memory_order_relaxed);
    if (!read.ok()) {
      refused_.store(true, std::memory_order_relaxed);
      job.error = std::move(read).error();
      return;
    }
    job.document = std::make_shared<const EntityDocument>(std::move(read).value());
    job.fresh = true;
  }

  // Whatever reading one file throws (memory for a hostile document, a library's own
  // failure) stays that file's problem: it becomes the file's issue, never the scan's.
  template <typename Read>
  static auto contained(Read&& read) -> decltype(read()) {
    try {
      return read();
    } catch (const std::exception& e) {
      return CommandError::corrupt(std::string(kUndecodablePrefix) + e.what());
    } catch (...) {
      return CommandError::corrupt(std::string(kUndecodablePrefix) + "unknown failure");
    }
  }

  FileSystem& fs_;
  std::string_view root_;
  ScanCache* cache_;
  FolderListings* listings_;
  ScanTrace* trace_;
  bool unreadable_entry_ = false;
  std::deque<ScanFolder> fresh_;
  std::mutex large_file_;
  std::atomic<uint64_t> decoded_bytes_{0};
  std::atomic<bool> refused_{false};
  WorkspaceSnapshot snapshot_;
  Tombstones tombstones_;
};

}  // namespace

ScanFolder scan_directory(FileSystem& fs, std::string_view root, std::string_view folder,
                          bool missing_ok, std::vector<ScanIssue>& issues) {
  auto reported = [&](std::string message, ErrorCode code) {
    issues.push_back(ScanIssue{relative_slash_path(root, folder), std::move(message), code});
    return ScanFolder{ScanFolder::State::Reported, {}, {}};
  };
  std::optional<std::string> below = path_below(root, folder);
  if (!below) return reported("扫描目录越过工作区边界。", ErrorCode::Validation);
  const std::string top(root);
  // Looked at and listed below the root one plain name at a time: a link anywhere on the
  // way is refused, so a folder reached this way is its own canonical form.
  FsResult<FileStat> own = fs.stat_beneath(top, *below);
  if (!own.ok()) {
    if (own.error().code == ELOOP) return reported("扫描目录不能是符号链接。", ErrorCode::Validation);
    if (missing_ok && own.error().is_not_found()) return ScanFolder{};
    return reported("无法检查扫描目录：" + own.error().text(), ErrorCode::WorkspaceUnavailable);
  }
  if (own->type == FileType::Symlink) {
    return reported("扫描目录不能是符号链接。", ErrorCode::Validation);
  }
  if (own->type != FileType::Directory) {
    return reported("扫描路径不是目录。", ErrorCode::CorruptData);
  }
  FsResult<std::vector<DirEntry>> entries = fs.list_beneath(top, *below);
  if (!entries.ok()) {
    // Swapped for a link since it was looked at.
    if (entries.error().code == ELOOP) {
      return reported("扫描目录不能是符号链接。", ErrorCode::Validation);
    }
    return reported("无法读取扫描目录：" + entries.error().text(), ErrorCode::WorkspaceUnavailable);
  }
  return ScanFolder{ScanFolder::State::Listing, join_path(top, *below), std::move(entries).value()};
}

Status check_workspace_root(FileSystem& fs, std::string_view root) {
  FsResult<FileStat> folder = fs.stat(std::string(root));
  if (!folder.ok() || folder->type != FileType::Directory) {
    OsError error = folder.ok() ? OsError{ENOTDIR} : folder.error();
    return CommandError::unavailable(std::string(kWorkspaceUnreachablePrefix) + error.text());
  }
  // A disk that was unmounted may leave its empty mount point behind: without the manifest
  // the folder is not the workspace any more. What is missing is said as the manifest
  // check says it, so a person knows what to restore.
  FsResult<FileStat> manifest = fs.stat_beneath(std::string(root), std::string(kManifestFileName));
  if (!manifest.ok()) {
    return CommandError::unavailable(std::string(kManifestUnresolvablePrefix) +
                                     manifest.error().text());
  }
  return {};
}

Result<WorkspaceSnapshot> scan_workspace(FileSystem& fs, std::string_view root,
                                         ScanCache* cache, FolderListings* listings,
                                         ScanTrace* trace) {
  if (trace) trace->patchable = false;
  if (Status reachable = check_workspace_root(fs, root); !reachable) {
    return std::move(reachable).error();
  }
  if (cache) cache->begin_scan();
  WorkspaceSnapshot snapshot = Scanner(fs, root, cache, listings, trace).run();
  // Gone while it was read: what was found cannot be told from a workspace that was
  // emptied.
  if (Status reachable = check_workspace_root(fs, root); !reachable) {
    if (trace) trace->patchable = false;
    return std::move(reachable).error();
  }
  if (cache) cache->end_scan();
  return snapshot;
}

namespace {

bool below_tombstones(std::string_view path) {
  return path.starts_with(kTombstoneRootFolder) &&
         (path.size() == kTombstoneRootFolder.size() || path[kTombstoneRootFolder.size()] == '/');
}

std::optional<EntityType> kind_of_folder(std::string_view folder) {
  for (EntityType kind : kAllEntityTypes) {
    if (entity_type_folder(kind) == folder) return kind;
  }
  return std::nullopt;
}

// The name a readable record of the kind with this id has in its folder.
std::string record_file_name(EntityType kind, const Uuid& id) {
  return std::string(path_file_name(record_file_path(kind, id)));
}

const DirEntry* find_entry(const ScanFolder& folder, std::string_view name) {
  auto at = std::lower_bound(folder.entries.begin(), folder.entries.end(), name,
                             [](const DirEntry& e, std::string_view n) { return e.name < n; });
  return at != folder.entries.end() && at->name == name ? &*at : nullptr;
}

// Records in snapshot order: by type text, then id.
bool record_before(const DocumentRef& a, const DocumentRef& b) {
  if (a->envelope.type != b->envelope.type) return a->envelope.type < b->envelope.type;
  return a->envelope.id < b->envelope.id;
}

}  // namespace

std::optional<Result<WorkspaceSnapshot>> patch_workspace(FileSystem& fs, std::string_view root,
                                                         ScanCache& cache,
                                                         FolderListings& listings,
                                                         ScanTrace& trace,
                                                         WorkspaceSnapshot& previous, bool take,
                                                         const std::set<std::string>& changed) {
  // Half a patch is no trace: only a finished one makes the trace usable again.
  const bool patchable = trace.patchable;
  trace.patchable = false;
  if (Status reachable = check_workspace_root(fs, root); !reachable) {
    return Result<WorkspaceSnapshot>(std::move(reachable).error());
  }
  // Every path reaches the listings, whatever is decided below: a full scan relies on them.
  bool relisted = false;
  bool tombstones_changed = false;
  std::vector<std::string_view> files;
  for (const std::string& path : changed) {
    const FolderListings::Effect effect = listings.changed(fs, root, path);
    if (effect == FolderListings::Effect::Relisted) relisted = true;
    if (effect != FolderListings::Effect::Entry) continue;
    if (below_tombstones(path)) {
      tombstones_changed = true;
    } else {
      files.push_back(path);
    }
  }
  if (relisted || !patchable) return std::nullopt;

  // The ids whose owner, duplicates or visibility may differ now, with their claims before.
  std::unordered_map<Uuid, uint16_t, UuidHash> touched;
  auto touch = [&](const Uuid& id) {
    auto claims = trace.claims.find(id);
    touched.try_emplace(id, claims == trace.claims.end() ? uint16_t{0} : claims->second);
  };

  std::vector<ScanIssue> added;
  std::array<std::unordered_set<Uuid, UuidHash>, kKindCount> tombstones;
  if (tombstones_changed) {
    bool uncertain = false;
    std::vector<ScanIssue> found;
    Scanner reader(fs, root, &cache, &listings);
    if (!reader.tombstones_only(tombstones, uncertain, found) || uncertain) return std::nullopt;
    for (size_t kind = 0; kind < kKindCount; ++kind) {
      for (const Uuid& id : tombstones[kind]) {
        if (!trace.tombstones[kind].contains(id)) touch(id);
      }
      for (const Uuid& id : trace.tombstones[kind]) {
        if (!tombstones[kind].contains(id)) touch(id);
      }
    }
    added = std::move(found);
  }

  // Each changed entry: its claim taken back, then judged again as the scan judges it.
  std::set<std::string, std::less<>> cleared;  // every issue at these paths goes
  std::unordered_map<Uuid, std::array<DocumentRef, kKindCount>, UuidHash> read_now;
  Scanner judge(fs, root, &cache, nullptr);
  for (std::string_view path : files) {
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<EntityType> kind = kind_of_folder(path.substr(0, slash));
    if (!kind) return std::nullopt;
    const std::string name(path.substr(slash + 1));
    if (name.find('/') != std::string::npos) return std::nullopt;
    if (is_temp_file_name(name)) continue;
    const ScanFolder* folder = listings.kept(join_path(root, entity_type_folder(*kind)));
    if (folder == nullptr || folder->state != ScanFolder::State::Listing) return std::nullopt;
    const std::string full = join_path(folder->folder, name);
    cleared.insert(relative_slash_path(root, full));

    std::optional<Uuid> before;
    if (*kind == EntityType::Profile) {
      if (name == path_file_name(record_file_path(EntityType::Profile, Uuid{}))) before = trace.profile;
    } else if (Result<EntityPath> place = parse_entity_path(path); place.ok()) {
      before = place->id;
    }
    if (before) {
      auto claims = trace.claims.find(*before);
      if (claims != trace.claims.end() && (claims->second & kind_bit(*kind))) {
        touch(*before);
        claims->second = static_cast<uint16_t>(claims->second & ~kind_bit(*kind));
        if (claims->second == 0) trace.claims.erase(claims);
        if (*kind == EntityType::Profile) trace.profile.reset();
      }
    }

    const DirEntry* entry = find_entry(*folder, name);
    if (entry == nullptr) {
      cache.forget_document(full);
      continue;
    }
    Scanner::Judged judged = judge.judge_entry(*kind, *folder, *entry, added);
    if (judged.unreadable) return std::nullopt;
    if (!judged.document) continue;
    const Uuid id = judged.document->envelope.id;
    touch(id);
    trace.claims[id] |= kind_bit(*kind);
    if (*kind == EntityType::Profile) trace.profile = id;
    read_now[id][slot(*kind)] = std::move(judged.document);
  }
  judge.release_memory();
  if (tombstones_changed) trace.tombstones = std::move(tombstones);

  // Each touched id: its duplicates said again, its owner shown unless a tombstone hides it.
  std::set<std::string, std::less<>> duplicates_cleared;
  std::vector<std::pair<const Uuid*, DocumentRef>> shown;
  shown.reserve(touched.size());
  for (const auto& [id, before] : touched) {
    auto claims = trace.claims.find(id);
    const uint16_t now = claims == trace.claims.end() ? uint16_t{0} : claims->second;
    std::optional<EntityType> owner;
    for (EntityType kind : kAllEntityTypes) {
      const uint16_t bit = kind_bit(kind);
      if ((before | now) & bit) duplicates_cleared.insert(record_file_path(kind, id));
      if (!(now & bit)) continue;
      if (!owner) {
        owner = kind;
        continue;
      }
      added.push_back(ScanIssue{record_file_path(kind, id), std::string(kDuplicateIdMessage),
                                ErrorCode::CorruptData});
    }
    DocumentRef document;
    if (owner && !trace.tombstones[slot(*owner)].contains(id)) {
      if (auto fresh = read_now.find(id); fresh != read_now.end()) {
        document = fresh->second[slot(*owner)];
      }
      if (!document) {
        const ScanFolder* folder = listings.kept(join_path(root, entity_type_folder(*owner)));
        const DirEntry* entry =
            folder ? find_entry(*folder, record_file_name(*owner, id)) : nullptr;
        if (entry == nullptr) return std::nullopt;
        document = cache.find_document(join_path(folder->folder, entry->name), entry->stat);
        if (!document) return std::nullopt;
      }
    }
    shown.emplace_back(&id, std::move(document));
  }

  WorkspaceSnapshot next;
  if (take) {
    next.documents = std::move(previous.documents);
  } else {
    next.documents = previous.documents;
  }
  std::vector<size_t> dropped;
  std::vector<DocumentRef> inserted;
  for (auto& [id, document] : shown) {
    const std::optional<size_t> at = previous.by_id.position(*id);
    if (at && document && next.documents[*at]->envelope.type == document->envelope.type) {
      next.documents[*at] = std::move(document);  // same place, same index
      continue;
    }
    if (at) dropped.push_back(*at);
    if (document) inserted.push_back(std::move(document));
  }
  if (dropped.empty() && inserted.empty()) {
    next.layout = previous.layout;
    if (take) {
      next.by_id = std::move(previous.by_id);
    } else {
      next.by_id = previous.by_id;
    }
  } else {
    std::sort(dropped.begin(), dropped.end());
    std::sort(inserted.begin(), inserted.end(), record_before);
    std::vector<DocumentRef> kept;
    kept.reserve(next.documents.size() - dropped.size());
    auto drop = dropped.begin();
    for (size_t i = 0; i < next.documents.size(); ++i) {
      if (drop != dropped.end() && *drop == i) {
        ++drop;
        continue;
      }
      kept.push_back(std::move(next.documents[i]));
    }
    next.documents.clear();
    next.documents.reserve(kept.size() + inserted.size());
    std::merge(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()),
               std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()),
               std::back_inserter(next.documents), record_before);
    next.reindex();
    next.layout = new_snapshot_layout();
  }

  next.issues.reserve(previous.issues.size() + added.size());
  for (const ScanIssue& issue : previous.issues) {
    if (tombstones_changed && below_tombstones(issue.path)) continue;
    if (cleared.contains(issue.path)) continue;
    if (issue.message == kDuplicateIdMessage && duplicates_cleared.contains(issue.path)) continue;
    next.issues.push_back(issue);
  }
  std::move(added.begin(), added.end(), std::back_inserter(next.issues));
  sort_scan_issues(next.issues);
  next.status = next.issues.empty() ? ScanStatus::Complete : ScanStatus::Partial;

  if (Status reachable = check_workspace_root(fs, root); !reachable) {
    return Result<WorkspaceSnapshot>(std::move(reachable).error());
  }
  trace.patchable = true;
  return Result<WorkspaceSnapshot>(std::move(next));
}

Result<WorkspaceSnapshot> scan_workspace(std::string_view root) {
  return scan_workspace(default_file_system(), root);
}

}  // namespace quillory
