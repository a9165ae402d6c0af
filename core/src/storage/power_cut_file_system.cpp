/*
 * Passes each file-system call on to the inner FileSystem and, when the call succeeds, appends a
 * DiskChange for paths below the recorded folder; from that record it works out the folder states
 * a power cut could leave. cut_images copies the record and the base image under the mutex, then
 * replays the first `prefix` changes to tie each change to a file and to the folders whose flush
 * it still awaits. It then crosses survivor sets of the unflushed folder changes with fates for
 * the files holding unflushed data, and merges equal results. restart replaces the base image and
 * clears the record, while read_image and materialize convert between images and real folders.
 */
#include "storage/power_cut_file_system.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <utility>

#include "storage/path_components.h"

namespace quillory {

namespace {

using Kind = DiskChange::Kind;

// The folder that holds `path` ("" for the recorded folder itself).
std::string folder_of(const std::string& path) {
  // For example, "a/b/c" gives "a/b" and "top" gives "".
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file's content: what is on the device, and the writes and cuts made since its last flush.
struct Inode {
  // The base content, or the content as of the file's last FlushFile.
  std::string durable;
  // Points into the local copy of the record made in cut_images, so it is only valid while that
  // copy lives.
  std::vector<const DiskChange*> pending;
};

// Stands in a name map where an inode index would go; -1 is never a valid index.
constexpr int kFolder = -1;

// A change of a folder entry, with the file it concerns and the folders whose flush is
// still due before it is sure (a rename waits for both of its folders).
struct EntryChange {
  const DiskChange* change;
  // kFolder for a made folder, and for a rename or unlink of a path that was not live.
  int inode;
  // Each FlushFolder of one of these folders removes it; the change is sure once this set is
  // empty.
  std::set<std::string> waiting;
};

// A Truncate sets the length to `offset`, padding with zeros if it grows. A Write first extends
// the content with zeros if needed, then copies the first `keep` bytes (all of them when `keep` is
// 0), or zeros instead when `zeros` is set. For example, "old y" written with "longer y" at 2
// becomes "ollonger y".
void apply(std::string& content, const DiskChange& change, bool zeros = false, size_t keep = 0) {
  if (change.kind == Kind::Truncate) {
    content.resize(static_cast<size_t>(change.offset), '\0');
    return;
  }
  const size_t length = keep > 0 ? keep : change.bytes.size();
  const size_t at = static_cast<size_t>(change.offset);
  if (content.size() < at + length) content.resize(at + length, '\0');
  if (zeros) {
    content.replace(at, length, length, '\0');
  } else {
    content.replace(at, length, change.bytes, 0, length);
  }
}

// Lost keeps the durable bytes. Whole and ZeroFilled replay every pending change, and ZeroFilled
// still applies truncates at full effect.
std::string content_after(const Inode& file, FileFate fate) {
  std::string content = file.durable;
  switch (fate) {
    case FileFate::Lost:
      break;
    case FileFate::Whole:
    case FileFate::ZeroFilled:
      for (const DiskChange* change : file.pending) {
        apply(content, *change, fate == FileFate::ZeroFilled);
      }
      break;
    case FileFate::Torn: {
      // The first half of the changes, and half of the one in the middle.
      const size_t whole = file.pending.size() / 2;
      for (size_t i = 0; i < whole; ++i) apply(content, *file.pending[i]);
      // Callers ask for Torn only for files whose pending list is non-empty, so this index exists.
      // With one write, `whole` is 0 and the write itself is halved: "new x" over "old x" gives
      // "ned x".
      const DiskChange& middle = *file.pending[whole];
      // A truncate or a one-byte write in the middle contributes nothing, so for a write followed
      // by a truncate only the write applies.
      if (middle.kind == Kind::Write && middle.bytes.size() >= 2) {
        apply(content, middle, false, middle.bytes.size() / 2);
      }
      break;
    }
  }
  return content;
}

// Adds every set of up to `most` of the `n` changes, marked `member`, the rest not.
void add_small_sets(size_t n, size_t most, bool member, std::set<std::vector<bool>>& sets) {
  // The recursion inserts the current vector at every node, so every choice of 0 to `most`
  // positions flagged `member` is added. For n = 12 and most = 3 that is 1 + 12 + 66 + 220 = 299
  // vectors.
  std::vector<bool> chosen(n, !member);
  auto pick = [&](auto&& self, size_t from, size_t left) -> void {
    sets.insert(chosen);
    if (left == 0) return;
    for (size_t i = from; i < n; ++i) {
      chosen[i] = member;
      self(self, i + 1, left - 1);
      chosen[i] = !member;
    }
  };
  pick(pick, 0, most);
}

// Which of `n` unflushed folder changes survive, in each state to try.
std::vector<std::vector<bool>> survivor_sets(size_t n, uint64_t seed) {
  std::set<std::vector<bool>> sets;
  // Below the bound, bit i of the mask decides whether change i is kept. With n = 0 there is one
  // empty set, so the caller still makes one pass.
  if (n <= PowerCutFileSystem::kAllEntrySubsets) {
    for (uint64_t mask = 0; mask < (uint64_t{1} << n); ++mask) {
      std::vector<bool> kept(n);
      for (size_t i = 0; i < n; ++i) kept[i] = ((mask >> i) & 1) != 0;
      sets.insert(std::move(kept));
    }
  } else {
    // Sets with up to kFewChanges changes lost, then sets with up to kFewChanges kept. The
    // std::set drops duplicates, so the total can be smaller than the sum.
    add_small_sets(n, PowerCutFileSystem::kFewChanges, false, sets);
    add_small_sets(n, PowerCutFileSystem::kFewChanges, true, sets);
    // The seed is fixed, so the same call always draws the same sets.
    std::mt19937_64 random(seed);
    for (size_t drawn = 0; drawn < PowerCutFileSystem::kSampledSubsets; ++drawn) {
      std::vector<bool> kept(n);
      for (size_t i = 0; i < n; ++i) kept[i] = (random() & 1) != 0;
      sets.insert(std::move(kept));
    }
  }
  return {sets.begin(), sets.end()};
}

// The fates to try for `m` files with unflushed data.
std::vector<std::vector<FileFate>> fate_sets(size_t m, uint64_t seed) {
  constexpr std::array<FileFate, kFileFateCount> kFates = {FileFate::Lost, FileFate::Torn,
                                                           FileFate::ZeroFilled, FileFate::Whole};
  std::set<std::vector<FileFate>> sets;
  if (m <= PowerCutFileSystem::kAllFileFates) {
    size_t count = 1;
    for (size_t i = 0; i < m; ++i) count *= kFileFateCount;
    // Reads `code` as an m-digit base-4 number whose digit i is file i's fate. For example, with m
    // = 2, code 6 gives ZeroFilled for file 0 (6 % 4 = 2) and Torn for file 1 (6 / 4 = 1).
    for (size_t code = 0; code < count; ++code) {
      std::vector<FileFate> fates(m);
      size_t rest = code;
      for (size_t i = 0; i < m; ++i, rest /= kFileFateCount) fates[i] = kFates[rest % kFileFateCount];
      sets.insert(std::move(fates));
    }
  } else {
    // Above the bound there are: all lost, all whole, each file in each fate with the others
    // whole, and kSampledFates random draws.
    sets.insert(std::vector<FileFate>(m, FileFate::Lost));
    sets.insert(std::vector<FileFate>(m, FileFate::Whole));
    for (size_t i = 0; i < m; ++i) {
      for (FileFate fate : kFates) {
        std::vector<FileFate> fates(m, FileFate::Whole);
        fates[i] = fate;
        sets.insert(std::move(fates));
      }
    }
    std::mt19937_64 random(seed);
    for (size_t drawn = 0; drawn < PowerCutFileSystem::kSampledFates; ++drawn) {
      std::vector<FileFate> fates(m);
      for (FileFate& fate : fates) fate = kFates[random() % kFileFateCount];
      sets.insert(std::move(fates));
    }
  }
  return {sets.begin(), sets.end()};
}

}  // namespace

void CutTally::add(const CutImages& cut) {
  ++cuts;
  // Adds the distinct images of this cut; images equal across different cuts are each counted.
  states += cut.images.size();
  entry_subsets += cut.entry_subsets;
  combinations += cut.combinations;
  for (size_t i = 0; i < kFileFateCount; ++i) file_fates[i] += cut.file_fates[i];
}

std::string CutTally::summary() const {
  // file_fates is indexed in FileFate order: Lost, Torn, ZeroFilled, Whole.
  return std::to_string(cuts) + " cut points, " + std::to_string(states) + " states (" +
         std::to_string(entry_subsets) + " folder-change subsets, " +
         std::to_string(combinations) + " combinations; file fates: " +
         std::to_string(file_fates[0]) + " lost, " + std::to_string(file_fates[1]) + " torn, " +
         std::to_string(file_fates[2]) + " zero-filled, " + std::to_string(file_fates[3]) +
         " whole)";
}

PowerCutFileSystem::PowerCutFileSystem(FileSystem& inner, std::string folder)
    : ForwardingFileSystem(inner), folder_(std::move(folder)), base_(read_image(folder_)) {}

void PowerCutFileSystem::restart() {
  // The disk is read before taking the lock, so the walk does not block recording; the base and
  // the record are then replaced together.
  FolderImage now = read_image(folder_);
  std::lock_guard lock(mutex_);
  base_ = std::move(now);
  changes_.clear();
}

std::vector<DiskChange> PowerCutFileSystem::changes() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

size_t PowerCutFileSystem::change_count() const {
  std::lock_guard lock(mutex_);
  return changes_.size();
}

CutImages PowerCutFileSystem::cut_images(size_t prefix) const {
  std::vector<DiskChange> all;
  FolderImage base;
  {
    // Copied under the lock so that recording can go on while states are enumerated.
    std::lock_guard lock(mutex_);
    all = changes_;
    base = base_;
  }
  // A prefix past the end is clamped to the whole record.
  if (prefix > all.size()) prefix = all.size();

  // The namespace as the running system saw it, to know which file each change concerns.
  std::vector<Inode> inodes;
  std::map<std::string, int> base_names;
  for (const auto& [path, content] : base) {
    if (!content) {
      base_names[path] = kFolder;
      continue;
    }
    inodes.push_back(Inode{*content, {}});
    base_names[path] = static_cast<int>(inodes.size()) - 1;
  }
  // The namespace as the running system saw it, while base_names keeps what is on the device.
  std::map<std::string, int> live = base_names;
  // Returns null for unknown paths and for folders, so writes and flushes to them are ignored.
  auto file_at = [&](const std::string& path) -> Inode* {
    auto it = live.find(path);
    if (it == live.end() || it->second == kFolder) return nullptr;
    return &inodes[static_cast<size_t>(it->second)];
  };
  std::vector<EntryChange> entries;
  for (size_t i = 0; i < prefix; ++i) {
    const DiskChange& change = all[i];
    switch (change.kind) {
      case Kind::MakeFolder:
        live[change.path] = kFolder;
        entries.push_back(EntryChange{&change, kFolder, {folder_of(change.path)}});
        break;
      case Kind::Create:
        // A Create over a live name binds the name to a new empty inode; the old inode keeps its
        // own entry.
        inodes.push_back(Inode{});
        live[change.path] = static_cast<int>(inodes.size()) - 1;
        entries.push_back(EntryChange{&change, live[change.path], {folder_of(change.path)}});
        break;
      case Kind::Write:
      case Kind::Truncate:
        // Data goes to whichever file the path names at this point, so writes made after a rename
        // follow the new name.
        if (Inode* file = file_at(change.path)) file->pending.push_back(&change);
        break;
      case Kind::FlushFile:
        if (Inode* file = file_at(change.path)) {
          // A file flush makes every pending change durable, as if whole.
          file->durable = content_after(*file, FileFate::Whole);
          file->pending.clear();
        }
        break;
      case Kind::Rename: {
        auto it = live.find(change.path);
        int inode = it == live.end() ? kFolder : it->second;
        if (it != live.end()) live.erase(it);
        live[change.to] = inode;
        // A rename waits on both the source folder and the target folder.
        entries.push_back(
            EntryChange{&change, inode, {folder_of(change.path), folder_of(change.to)}});
        break;
      }
      case Kind::Unlink: {
        auto it = live.find(change.path);
        int inode = it == live.end() ? kFolder : it->second;
        if (it != live.end()) live.erase(it);
        entries.push_back(EntryChange{&change, inode, {folder_of(change.path)}});
        break;
      }
      case Kind::FlushFolder:
        // Only entry changes recorded before this flush exist yet, so a later change in the same
        // folder stays unflushed.
        for (EntryChange& entry : entries) entry.waiting.erase(change.path);
        break;
    }
  }

  std::vector<size_t> unflushed;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The changes still waiting on a folder; each may survive or be lost on its own.
    if (!entries[i].waiting.empty()) unflushed.push_back(i);
  }

  CutImages out;
  std::set<FolderImage> images;
  // Varies with the cut point but stays fixed for it, so repeated calls give the same images.
  const uint64_t seed = 0x5eedc0de ^ prefix;
  for (const std::vector<bool>& kept : survivor_sets(unflushed.size(), seed)) {
    ++out.entry_subsets;
    std::vector<bool> applies(entries.size(), false);
    // Changes whose folders were all flushed always apply; each unflushed one follows `kept`.
    for (size_t i = 0; i < entries.size(); ++i) applies[i] = entries[i].waiting.empty();
    for (size_t i = 0; i < unflushed.size(); ++i) applies[unflushed[i]] = kept[i];

    // The replay starts from what was on the device, not from the running namespace.
    std::map<std::string, int> names = base_names;
    auto has_folder = [&](const std::string& folder) {
      // "" is the recorded folder, which always exists.
      if (folder.empty()) return true;
      auto it = names.find(folder);
      return it != names.end() && it->second == kFolder;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!applies[i]) continue;
      const DiskChange& change = *entries[i].change;
      switch (change.kind) {
        case Kind::MakeFolder:
        case Kind::Create:
          // Dropped when its parent folder is missing in this state.
          if (has_folder(folder_of(change.path))) names[change.path] = entries[i].inode;
          break;
        case Kind::Rename:
          // Does nothing if the source is absent. When the target folder is missing, the source
          // name is still erased, so the entry is lost.
          if (names.erase(change.path) > 0 && has_folder(folder_of(change.to))) {
            names[change.to] = entries[i].inode;
          }
          break;
        case Kind::Unlink:
          names.erase(change.path);
          break;
        default:
          break;
      }
    }

    // What can be reached: parents sort before their children, and an entry whose folder
    // did not survive is lost with it.
    std::vector<std::pair<const std::string*, int>> reachable;
    std::set<std::string_view> folders;
    std::vector<size_t> unsure_files;  // indices into `reachable`
    // std::map orders a path before every path that extends it, so a parent comes before its
    // children.
    for (const auto& [path, inode] : names) {
      const std::string parent = folder_of(path);
      // Skips an entry whose parent did not reach this point or is a file.
      if (!parent.empty() && !folders.contains(parent)) continue;
      if (inode == kFolder) folders.insert(path);
      // Only files with pending data get a fate; the rest show their durable bytes.
      if (inode != kFolder && !inodes[static_cast<size_t>(inode)].pending.empty()) {
        unsure_files.push_back(reachable.size());
      }
      // Points at the key in `names`, which lives until this survivor set is done.
      reachable.emplace_back(&path, inode);
    }

    for (const std::vector<FileFate>& fates : fate_sets(unsure_files.size(), seed)) {
      ++out.combinations;
      std::vector<std::optional<FileFate>> fate_of(reachable.size());
      for (size_t i = 0; i < unsure_files.size(); ++i) {
        fate_of[unsure_files[i]] = fates[i];
        // Counted per file and per combination; two unsure files with 16 combinations give 8 of
        // each fate.
        ++out.file_fates[static_cast<size_t>(fates[i])];
      }
      FolderImage image;
      for (size_t i = 0; i < reachable.size(); ++i) {
        const auto& [path, inode] = reachable[i];
        if (inode == kFolder) {
          image.emplace(*path, std::nullopt);
          continue;
        }
        const Inode& file = inodes[static_cast<size_t>(inode)];
        image.emplace(*path, fate_of[i] ? content_after(file, *fate_of[i]) : file.durable);
      }
      // Equal images from different subsets or fates are kept once.
      images.insert(std::move(image));
    }
  }
  out.images.assign(images.begin(), images.end());
  return out;
}

void PowerCutFileSystem::materialize(const FolderImage& image, const std::string& into) {
  // Keys come out in map order, so each folder is made before its children, which lets the
  // non-recursive create_directory work.
  for (const auto& [path, content] : image) {
    const std::filesystem::path at = std::filesystem::path(into) / path;
    if (!content) {
      std::filesystem::create_directory(at);
      continue;
    }
    std::ofstream out(at, std::ios::binary);
    out << *content;
  }
}

FolderImage PowerCutFileSystem::read_image(const std::string& folder) {
  FolderImage image;
  // Does not follow folder links. Symlinks and anything that is neither a file nor a folder are
  // left out of the image.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // generic_string gives "/" separators, matching DiskChange paths.
    const std::string path = std::filesystem::relative(entry.path(), folder).generic_string();
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) {
      image[path] = std::nullopt;
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      image[path] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return image;
}

void PowerCutFileSystem::record(Kind kind, const std::string& path, const std::string& to,
                                std::string_view bytes, uint64_t offset) {
  std::optional<std::string> below = path_below(folder_, path);
  // Changes outside the folder are not recorded; a rename whose target lies outside is dropped as
  // a whole.
  if (!below) return;
  DiskChange change{kind, *below, {}, std::string(bytes), offset};
  if (kind == Kind::Rename) {
    std::optional<std::string> target = path_below(folder_, to);
    if (!target) return;
    change.to = *target;
  }
  std::lock_guard lock(mutex_);
  changes_.push_back(std::move(change));
}

void PowerCutFileSystem::record_new_file(const std::string& path, std::string_view bytes,
                                         const Result<void, WriteFileError>& written) {
  // If creation failed nothing exists. Otherwise the file and all its bytes are recorded as
  // unflushed, and a flush is recorded only if the whole call succeeded.
  if (!written.ok() && written.error().stage == WriteStage::Create) return;
  record(Kind::Create, path);
  record(Kind::Write, path, {}, bytes);
  if (written.ok()) record(Kind::FlushFile, path);
}

FsStatus PowerCutFileSystem::make_dir(const std::string& path, uint32_t mode) {
  // Each forwarding method calls the inner system first, records only on success, and returns the
  // inner status unchanged.
  FsStatus made = inner().make_dir(path, mode);
  if (made.ok()) record(Kind::MakeFolder, path);
  return made;
}

Result<void, WriteFileError> PowerCutFileSystem::write_new_file(const std::string& path,
                                                                std::string_view bytes) {
  Result<void, WriteFileError> written = inner().write_new_file(path, bytes);
  record_new_file(path, bytes, written);
  return written;
}

FsStatus PowerCutFileSystem::rename_replace(const std::string& from, const std::string& to) {
  FsStatus renamed = inner().rename_replace(from, to);
  if (renamed.ok()) record(Kind::Rename, from, to);
  return renamed;
}

FsStatus PowerCutFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  FsStatus renamed = inner().rename_no_replace(from, to);
  if (renamed.ok()) record(Kind::Rename, from, to);
  return renamed;
}

FsStatus PowerCutFileSystem::remove_file(const std::string& path) {
  FsStatus removed = inner().remove_file(path);
  if (removed.ok()) record(Kind::Unlink, path);
  return removed;
}

FsStatus PowerCutFileSystem::sync_dir(const std::string& path) {
  FsStatus synced = inner().sync_dir(path);
  if (synced.ok()) record(Kind::FlushFolder, path);
  return synced;
}

FsStatus PowerCutFileSystem::make_folder_at(const FolderHandle& dir, const std::string& name,
                                            uint32_t mode) {
  FsStatus made = inner().make_folder_at(dir, name, mode);
  // The handle's path joined with the name gives the absolute path that record() checks against
  // the folder.
  if (made.ok()) record(Kind::MakeFolder, join_path(dir.path(), name));
  return made;
}

Result<void, WriteFileError> PowerCutFileSystem::write_new_file_at(const FolderHandle& dir,
                                                                   const std::string& name,
                                                                   std::string_view bytes) {
  Result<void, WriteFileError> written = inner().write_new_file_at(dir, name, bytes);
  record_new_file(join_path(dir.path(), name), bytes, written);
  return written;
}

FsStatus PowerCutFileSystem::rename_at(const FolderHandle& dir, const std::string& from,
                                       const std::string& to, RenameMode mode) {
  FsStatus renamed = inner().rename_at(dir, from, to, mode);
  // Both names lie in the handle's folder, so both are joined to its path.
  if (renamed.ok()) record(Kind::Rename, join_path(dir.path(), from), join_path(dir.path(), to));
  return renamed;
}

FsStatus PowerCutFileSystem::remove_file_at(const FolderHandle& dir, const std::string& name) {
  FsStatus removed = inner().remove_file_at(dir, name);
  if (removed.ok()) record(Kind::Unlink, join_path(dir.path(), name));
  return removed;
}

FsStatus PowerCutFileSystem::sync_folder(const FolderHandle& dir) {
  FsStatus synced = inner().sync_folder(dir);
  if (synced.ok()) record(Kind::FlushFolder, dir.path());
  return synced;
}

FsStatus PowerCutFileSystem::sync_file_at(const FolderHandle& dir, const std::string& name) {
  FsStatus synced = inner().sync_file_at(dir, name);
  // Makes the file's pending data durable from this point in the record.
  if (synced.ok()) record(Kind::FlushFile, join_path(dir.path(), name));
  return synced;
}

}  // namespace quillory
