#pragma once

// A FileSystem for tests that records every change it passes on below one folder (make a
// folder, create a file, write it, flush it, rename, unlink, flush a folder) and tells
// what that folder could hold after a power cut at any point of the record:
//   - what was there when recording began counts as on the device;
//   - a file's data is on the device once the file was flushed after it was written;
//     before that it may be lost or torn (both are given);
//   - a folder entry made, renamed or removed (files and folders alike) is on the device
//     once that folder was flushed after the change; before that it may be lost. Changes
//     reach the device in the order they were made, so the unflushed ones that survive are
//     a leading run of them (every run is given, from none to all).
// A folder entry that survives in a folder that does not is lost with it.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "storage/forwarding_file_system.h"

namespace quillory {

struct DiskChange {
  enum class Kind : uint8_t { MakeFolder, Create, Write, FlushFile, Rename, Unlink, FlushFolder };
  Kind kind = Kind::Create;
  std::string path;  // below the recorded folder, "/" between names; "" for the folder itself
  std::string to;    // Rename: the new name's path
  std::string bytes;  // Write
  bool operator==(const DiskChange&) const = default;
};

// What a folder holds: path below it -> the file's bytes, or none for a folder.
using FolderImage = std::map<std::string, std::optional<std::string>>;

class PowerCutFileSystem final : public ForwardingFileSystem {
 public:
  // Records the changes below `folder` (an existing folder, canonical), whose present
  // content counts as on the device.
  PowerCutFileSystem(FileSystem& inner, std::string folder);

  // The changes recorded so far.
  std::vector<DiskChange> changes() const;
  size_t change_count() const;
  // Every distinct content the folder may have after a power cut right after the first
  // `prefix` changes.
  std::vector<FolderImage> images_after(size_t prefix) const;
  // Writes `image` into the empty folder `into`.
  static void materialize(const FolderImage& image, const std::string& into);
  // The image of a folder on disk now.
  static FolderImage read_image(const std::string& folder);

  FsStatus make_dir(const std::string& path, uint32_t mode) override;
  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override;
  FsStatus rename_replace(const std::string& from, const std::string& to) override;
  FsStatus rename_no_replace(const std::string& from, const std::string& to) override;
  FsStatus remove_file(const std::string& path) override;
  FsStatus sync_dir(const std::string& path) override;
  FsStatus make_folder_at(const FolderHandle& dir, const std::string& name, uint32_t mode) override;
  Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                 std::string_view bytes) override;
  FsStatus rename_at(const FolderHandle& dir, const std::string& from, const std::string& to,
                     RenameMode mode) override;
  FsStatus remove_file_at(const FolderHandle& dir, const std::string& name) override;
  FsStatus sync_folder(const FolderHandle& dir) override;

 private:
  // Records a change of `path` (absolute) when it lies below the folder.
  void record(DiskChange::Kind kind, const std::string& path, const std::string& to = {},
              std::string_view bytes = {});
  void record_new_file(const std::string& path, std::string_view bytes,
                       const Result<void, WriteFileError>& written);

  std::string folder_;
  FolderImage base_;
  mutable std::mutex mutex_;
  std::vector<DiskChange> changes_;
};

}  // namespace quillory
