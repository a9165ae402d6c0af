/*
 * Passes each FileSystem call, with its arguments and its result, on to a wrapped file system that
 * it holds only by reference. A subclass gives the protected constructor the file system to wrap,
 * overrides only the calls it wants to change, and reaches the layer below through inner() or by
 * calling the base method. It holds no state besides that reference, so its behaviour, including
 * errors and threading, is that of the wrapped file system. The wrapped one must outlive it.
 */
#pragma once

// A FileSystem that passes every call on to another one unchanged. The file systems that
// tests put in between (failing, counting, recording, confining, hooking) derive from it
// and override only the calls they change.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"

namespace quillory {

class ForwardingFileSystem : public FileSystem {
 public:
  // A copy would pass its calls to the original's inner file system, not to the original.
  ForwardingFileSystem(const ForwardingFileSystem&) = delete;
  ForwardingFileSystem& operator=(const ForwardingFileSystem&) = delete;

  // Each override returns the inner result as it is, errors included. A subclass that calls
  // ForwardingFileSystem::name from its own override therefore gets the unaltered behaviour of the
  // layer below.
  FsResult<std::string> canonicalize(const std::string& path) override {
    return inner_.canonicalize(path);
  }
  FsResult<FileStat> stat(const std::string& path) override { return inner_.stat(path); }
  FsResult<FileStat> lstat(const std::string& path) override { return inner_.lstat(path); }
  FsStatus make_dir(const std::string& path, uint32_t mode) override {
    return inner_.make_dir(path, mode);
  }
  FsResult<std::vector<std::string>> list_dir(const std::string& path) override {
    return inner_.list_dir(path);
  }
  // The link policy is passed through untouched, so what NoFollow means is decided by the wrapped
  // file system.
  FsResult<std::string> read_file(const std::string& path, LinkPolicy links) override {
    return inner_.read_file(path, links);
  }
  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override {
    return inner_.write_new_file(path, bytes);
  }
  FsStatus rename_replace(const std::string& from, const std::string& to) override {
    return inner_.rename_replace(from, to);
  }
  FsStatus rename_no_replace(const std::string& from, const std::string& to) override {
    return inner_.rename_no_replace(from, to);
  }
  FsStatus remove_file(const std::string& path) override { return inner_.remove_file(path); }
  FsStatus sync_dir(const std::string& path) override { return inner_.sync_dir(path); }
  // The beneath calls hand over root and relative separately, so any confinement to root happens
  // in the wrapped file system, not here.
  FsResult<FileStat> stat_beneath(const std::string& root, const std::string& relative) override {
    return inner_.stat_beneath(root, relative);
  }
  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override {
    return inner_.list_beneath(root, relative);
  }
  FsResult<std::string> read_beneath(const std::string& root, const std::string& relative,
                                     uint64_t max_bytes) override {
    return inner_.read_beneath(root, relative, max_bytes);
  }
  // Handles come straight from the wrapped file system, so passing them back to the *_at calls
  // reaches the same file system that made them.
  FsResult<FolderHandle> open_folder(const std::string& path, LinkPolicy links) override {
    return inner_.open_folder(path, links);
  }
  FsResult<FolderHandle> open_folder_at(const FolderHandle& dir, const std::string& name) override {
    return inner_.open_folder_at(dir, name);
  }
  FsResult<FileStat> stat_at(const FolderHandle& dir, const std::string& name) override {
    return inner_.stat_at(dir, name);
  }
  FsResult<FileStat> stat_folder(const FolderHandle& dir) override { return inner_.stat_folder(dir); }
  FsStatus make_folder_at(const FolderHandle& dir, const std::string& name, uint32_t mode) override {
    return inner_.make_folder_at(dir, name, mode);
  }
  Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                 std::string_view bytes) override {
    return inner_.write_new_file_at(dir, name, bytes);
  }
  FsResult<std::string> read_file_at(const FolderHandle& dir, const std::string& name,
                                     uint64_t max_bytes) override {
    return inner_.read_file_at(dir, name, max_bytes);
  }
  // One call covers both kinds of rename; the mode picks between them below.
  FsStatus rename_at(const FolderHandle& dir, const std::string& from, const std::string& to,
                     RenameMode mode) override {
    return inner_.rename_at(dir, from, to, mode);
  }
  FsStatus remove_file_at(const FolderHandle& dir, const std::string& name) override {
    return inner_.remove_file_at(dir, name);
  }
  FsStatus sync_folder(const FolderHandle& dir) override { return inner_.sync_folder(dir); }
  FsStatus sync_file_at(const FolderHandle& dir, const std::string& name) override {
    return inner_.sync_file_at(dir, name);
  }

 protected:
  // `inner` must outlive this file system.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  // Although the method is const, it returns a non-const reference, so const members of a subclass
  // can still make changing calls below.
  FileSystem& inner() const { return inner_; }

 private:
  // A reference cannot be reseated, and copying is deleted, so each instance stays bound to one
  // wrapped file system for its whole life.
  FileSystem& inner_;
};

}  // namespace quillory
