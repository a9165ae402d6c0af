#pragma once

// A FileSystem for tests that records every change it passes on below one folder (make a
// folder, create a file, write it, cut it short, flush it, rename, unlink, flush a folder)
// and tells what that folder could hold after a power cut at any point of the record:
//   - what was there when recording began counts as on the device;
//   - a file's data is on the device once the file was flushed after it was written. Before
//     that, each file on its own may come back with its unflushed data lost, torn (only
//     part of it written), zero-filled (the new length, but zeros where the data should
//     be) or whole;
//   - a folder entry made, renamed or removed (files and folders alike) is on the device
//     once its folder was flushed after the change. Before that, each such change on its
//     own may have been lost, whatever became of the others: the device keeps no order.
// A folder entry that survives in a folder that does not is lost with it.
//
// Code that reaches the files by other means (SQLite's own file calls) reports its changes
// through record(), so that one record holds both and a cut falls between any two of them.

#include <array>
#include <cstddef>
#include <cstdint>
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
  enum class Kind : uint8_t {
    MakeFolder,
    Create,
    Write,
    Truncate,
    FlushFile,
    Rename,
    Unlink,
    FlushFolder,
  };
  Kind kind = Kind::Create;
  std::string path;  // below the recorded folder, "/" between names; "" for the folder itself
  std::string to;    // Rename: the new name's path
  std::string bytes;  // Write
  uint64_t offset = 0;  // Write: where the bytes go; Truncate: the new length
  bool operator==(const DiskChange&) const = default;
};

// What a folder holds: path below it -> the file's bytes, or none for a folder.
using FolderImage = std::map<std::string, std::optional<std::string>>;

// What became of a file's unflushed data in one state after a cut.
enum class FileFate : uint8_t { Lost, Torn, ZeroFilled, Whole };
inline constexpr size_t kFileFateCount = 4;

// The states a cut may leave, and how many combinations were tried to find them.
struct CutImages {
  std::vector<FolderImage> images;  // distinct
  // Survivor sets of the unflushed folder changes tried.
  size_t entry_subsets = 0;
  // Entry subset and file fates tried together (equal images are merged afterwards).
  size_t combinations = 0;
  // Over all combinations: how often a file with unflushed data was given each fate.
  std::array<size_t, kFileFateCount> file_fates{};
};

// The counts of many cuts together, for a test to report how much it checked.
struct CutTally {
  size_t cuts = 0;
  size_t states = 0;  // distinct states checked
  size_t entry_subsets = 0;
  size_t combinations = 0;
  std::array<size_t, kFileFateCount> file_fates{};

  void add(const CutImages& cut);
  // "N cut points, N states (N folder-change subsets, N combinations; file fates: N lost,
  // N torn, N zero-filled, N whole)".
  std::string summary() const;
};

class PowerCutFileSystem final : public ForwardingFileSystem {
 public:
  // Records the changes below `folder` (an existing folder, canonical), whose present
  // content counts as on the device.
  PowerCutFileSystem(FileSystem& inner, std::string folder);

  // Forgets the changes recorded so far and takes the folder's present content as on the
  // device: what was set up before is not part of the record.
  void restart();

  // Records a change of `path` (absolute; "to" for a rename) when it lies below the folder.
  void record(DiskChange::Kind kind, const std::string& path, const std::string& to = {},
              std::string_view bytes = {}, uint64_t offset = 0);

  // The changes recorded so far.
  std::vector<DiskChange> changes() const;
  size_t change_count() const;
  // The states the folder may be in after a power cut right after the first `prefix`
  // changes. Every combination is tried while there are few (up to kAllEntrySubsets
  // unflushed folder changes, up to kAllFileFates files with unflushed data); past that,
  // see the bounds below.
  CutImages cut_images(size_t prefix) const;
  std::vector<FolderImage> images_after(size_t prefix) const { return cut_images(prefix).images; }
  // Writes `image` into the empty folder `into`.
  static void materialize(const FolderImage& image, const std::string& into);
  // The image of a folder on disk now.
  static FolderImage read_image(const std::string& folder);

  // The bounds of the enumeration. Up to kAllEntrySubsets unflushed folder changes, every
  // subset of them may be lost; beyond that: every set of up to kFewChanges lost, every set
  // of up to kFewChanges kept, and kSampledSubsets more drawn with a fixed seed. Likewise
  // up to kAllFileFates files with unflushed data every combination of fates; beyond that
  // each file in each fate with the others whole, all lost, all whole, and kSampledFates
  // drawn combinations.
  static constexpr size_t kAllEntrySubsets = 8;
  static constexpr size_t kFewChanges = 3;
  static constexpr size_t kSampledSubsets = 64;
  static constexpr size_t kAllFileFates = 3;
  static constexpr size_t kSampledFates = 16;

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
  FsStatus sync_file_at(const FolderHandle& dir, const std::string& name) override;

 private:
  void record_new_file(const std::string& path, std::string_view bytes,
                       const Result<void, WriteFileError>& written);

  std::string folder_;
  mutable std::mutex mutex_;
  FolderImage base_;
  std::vector<DiskChange> changes_;
};

}  // namespace quillory
