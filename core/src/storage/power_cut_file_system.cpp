#include "storage/power_cut_file_system.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "storage/path_components.h"

namespace quillory {

namespace {

using Kind = DiskChange::Kind;

// The folder that holds `path` ("" for the recorded folder itself).
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file's content: what is on the device, and what was written but not yet flushed.
struct Inode {
  std::string durable;
  std::optional<std::string> unflushed;
};

constexpr int kFolder = -1;

// A change of a folder entry, with the file it concerns.
struct EntryChange {
  const DiskChange* change;
  int inode;
  bool flushed = false;
};

}  // namespace

PowerCutFileSystem::PowerCutFileSystem(FileSystem& inner, std::string folder)
    : ForwardingFileSystem(inner), folder_(std::move(folder)), base_(read_image(folder_)) {}

std::vector<DiskChange> PowerCutFileSystem::changes() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

size_t PowerCutFileSystem::change_count() const {
  std::lock_guard lock(mutex_);
  return changes_.size();
}

std::vector<FolderImage> PowerCutFileSystem::images_after(size_t prefix) const {
  std::vector<DiskChange> all = changes();
  if (prefix > all.size()) prefix = all.size();

  // The namespace as the running system saw it, to know which file each change concerns.
  std::vector<Inode> inodes;
  std::map<std::string, int> base_names;
  for (const auto& [path, content] : base_) {
    if (!content) {
      base_names[path] = kFolder;
      continue;
    }
    inodes.push_back(Inode{*content, std::nullopt});
    base_names[path] = static_cast<int>(inodes.size()) - 1;
  }
  std::map<std::string, int> live = base_names;
  std::vector<EntryChange> entries;
  for (size_t i = 0; i < prefix; ++i) {
    const DiskChange& change = all[i];
    switch (change.kind) {
      case Kind::MakeFolder:
        live[change.path] = kFolder;
        entries.push_back(EntryChange{&change, kFolder});
        break;
      case Kind::Create:
        inodes.push_back(Inode{});
        live[change.path] = static_cast<int>(inodes.size()) - 1;
        entries.push_back(EntryChange{&change, live[change.path]});
        break;
      case Kind::Write:
        if (auto it = live.find(change.path); it != live.end() && it->second != kFolder) {
          inodes[static_cast<size_t>(it->second)].unflushed = change.bytes;
        }
        break;
      case Kind::FlushFile:
        if (auto it = live.find(change.path); it != live.end() && it->second != kFolder) {
          Inode& inode = inodes[static_cast<size_t>(it->second)];
          if (inode.unflushed) inode.durable = *std::exchange(inode.unflushed, std::nullopt);
        }
        break;
      case Kind::Rename: {
        auto it = live.find(change.path);
        int inode = it == live.end() ? kFolder : it->second;
        if (it != live.end()) live.erase(it);
        live[change.to] = inode;
        entries.push_back(EntryChange{&change, inode});
        break;
      }
      case Kind::Unlink:
        live.erase(change.path);
        entries.push_back(EntryChange{&change, kFolder});
        break;
      case Kind::FlushFolder:
        for (EntryChange& entry : entries) {
          const std::string& changed =
              entry.change->kind == Kind::Rename ? entry.change->to : entry.change->path;
          if (folder_of(changed) == change.path) entry.flushed = true;
        }
        break;
    }
  }

  std::vector<size_t> unflushed;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].flushed) unflushed.push_back(i);
  }
  bool any_torn = false;
  for (const Inode& inode : inodes) any_torn = any_torn || inode.unflushed.has_value();

  std::set<FolderImage> images;
  for (size_t survivors = 0; survivors <= unflushed.size(); ++survivors) {
    std::vector<bool> applies(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) applies[i] = entries[i].flushed;
    for (size_t i = 0; i < survivors; ++i) applies[unflushed[i]] = true;

    std::map<std::string, int> names = base_names;
    auto has_folder = [&](const std::string& folder) {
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
          if (has_folder(folder_of(change.path))) names[change.path] = entries[i].inode;
          break;
        case Kind::Rename:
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
    for (bool torn : {false, true}) {
      if (torn && !any_torn) break;
      FolderImage image;
      for (const auto& [path, inode] : names) {
        // Parents sort before their children: an entry whose folder did not survive is
        // not reachable.
        const std::string parent = folder_of(path);
        if (!parent.empty() && image.find(parent) == image.end()) continue;
        if (inode == kFolder) {
          image[path] = std::nullopt;
          continue;
        }
        const Inode& file = inodes[static_cast<size_t>(inode)];
        if (!file.unflushed) {
          image[path] = file.durable;
        } else {
          image[path] = torn ? file.unflushed->substr(0, file.unflushed->size() / 2) : std::string();
        }
      }
      images.insert(std::move(image));
    }
  }
  return std::vector<FolderImage>(images.begin(), images.end());
}

void PowerCutFileSystem::materialize(const FolderImage& image, const std::string& into) {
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
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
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
                                std::string_view bytes) {
  std::optional<std::string> below = path_below(folder_, path);
  if (!below) return;
  DiskChange change{kind, *below, {}, std::string(bytes)};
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
  if (!written.ok() && written.error().stage == WriteStage::Create) return;
  record(Kind::Create, path);
  record(Kind::Write, path, {}, bytes);
  if (written.ok()) record(Kind::FlushFile, path);
}

FsStatus PowerCutFileSystem::make_dir(const std::string& path, uint32_t mode) {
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

}  // namespace quillory
