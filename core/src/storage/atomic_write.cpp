#include "storage/atomic_write.h"

#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"

namespace quillory {

namespace {

// The folder that holds `target`, as text ("" for a bare relative name); none for the
// file system root or an empty path.
std::optional<std::string> parent_folder(std::string_view target) {
  std::vector<PathComponent> parts = path_components(target);
  if (parts.empty() || parts.back().kind == PathComponent::Kind::Root) return std::nullopt;
  return join_components(std::span(parts).first(parts.size() - 1));
}

// "." + the file's name + ".tmp-" + the UUID; "entity" stands in for a name that is no text.
std::string temp_file_name(std::string_view name, std::string_view uuid_text) {
  if (name.empty() || !is_valid_utf8(name)) name = "entity";
  // Appended piece by piece: GCC 12 misreads `"." + std::string(...)` as an overlapping copy.
  std::string temp;
  temp.reserve(1 + name.size() + 5 + uuid_text.size());
  temp.append(".").append(name).append(".tmp-").append(uuid_text);
  return temp;
}

Result<CreateOutcome> worded(Result<CreateOutcome, AtomicWriteFailure> done) {
  if (done.ok()) return done.value();
  return atomic_write_error(done.error());
}

// Removes a temporary file that is not needed any more and flushes the folder, so that it
// does not come back after a power cut. Failures change nothing for the caller: the name
// marks a leftover as one, and readers skip it.
void discard_temp(FileSystem& fs, const FolderHandle& folder, const std::string& temp) {
  if (fs.remove_file_at(folder, temp).ok()) (void)fs.sync_folder(folder);
}

}  // namespace

CommandError atomic_write_error(const AtomicWriteFailure& failure) {
  switch (failure.step) {
    case AtomicWriteFailure::Step::NoParent:
      return CommandError::validation("实体缺少父目录。");
    case AtomicWriteFailure::Step::CreateTemp:
      return CommandError::unavailable("无法创建临时文件：" + failure.error.text());
    case AtomicWriteFailure::Step::WriteTemp:
      return CommandError::unavailable("无法写入临时文件：" + failure.error.text());
    case AtomicWriteFailure::Step::Commit:
    case AtomicWriteFailure::Step::Sync:
      break;
  }
  return CommandError::unavailable("无法提交实体文件：" + failure.error.text());
}

Result<CreateOutcome, AtomicWriteFailure> write_through_temp(FileSystem& fs,
                                                             const FolderHandle& folder,
                                                             std::string_view name,
                                                             std::string_view bytes,
                                                             AtomicCommit commit) {
  using Step = AtomicWriteFailure::Step;
  if (name.empty()) return AtomicWriteFailure{Step::NoParent, OsError{EISDIR}};
  const std::string target(name);
  const std::string temp = temp_file_name(name, Uuid::random_v4().to_string());

  auto written = fs.write_new_file_at(folder, temp, bytes);
  if (!written.ok()) {
    const WriteFileError& failure = written.error();
    if (failure.stage == WriteStage::Create) return AtomicWriteFailure{Step::CreateTemp, failure.error};
    discard_temp(fs, folder, temp);
    return AtomicWriteFailure{Step::WriteTemp, failure.error};
  }

  FsStatus renamed = fs.rename_at(folder, temp, target,
                                  commit == AtomicCommit::Replace ? RenameMode::Replace
                                                                  : RenameMode::NoReplace);
  if (!renamed.ok()) {
    discard_temp(fs, folder, temp);
    if (commit == AtomicCommit::NoReplace && renamed.error().code == EEXIST) {
      return CreateOutcome::AlreadyExists;
    }
    return AtomicWriteFailure{Step::Commit, renamed.error()};
  }
  // Until the folder is flushed the rename may not survive a power cut, so the write is
  // not done before. The new content stays in place: a retry finds it there and has
  // nothing left to write.
  if (FsStatus synced = fs.sync_folder(folder); !synced.ok()) {
    return AtomicWriteFailure{Step::Sync, synced.error()};
  }
  return CreateOutcome::Created;
}

Result<CreateOutcome, AtomicWriteFailure> write_through_temp(FileSystem& fs,
                                                             std::string_view target,
                                                             std::string_view bytes,
                                                             AtomicCommit commit) {
  using Step = AtomicWriteFailure::Step;
  std::optional<std::string> parent = parent_folder(target);
  std::string_view name = path_file_name(target);
  if (!parent || name.empty()) return AtomicWriteFailure{Step::NoParent, OsError{EISDIR}};
  FsResult<FolderHandle> folder =
      fs.open_folder(parent->empty() ? std::string(".") : *parent, LinkPolicy::Follow);
  if (!folder.ok()) return AtomicWriteFailure{Step::CreateTemp, folder.error()};
  return write_through_temp(fs, *folder, name, bytes, commit);
}

Status flush_in_place(FileSystem& fs, const FolderHandle& folder, std::string_view name) {
  FsStatus synced = fs.sync_file_at(folder, std::string(name));
  if (synced.ok()) synced = fs.sync_folder(folder);
  if (synced.ok()) return {};
  return atomic_write_error(AtomicWriteFailure{AtomicWriteFailure::Step::Sync, synced.error()});
}

std::string atomic_temp_path(std::string_view target, std::string_view uuid_text) {
  std::optional<std::string> parent = parent_folder(target);
  if (!parent) return {};
  std::string temp_name = temp_file_name(path_file_name(target), uuid_text);
  return parent->empty() ? temp_name : join_path(*parent, temp_name);
}

Status write_file_atomically(FileSystem& fs, std::string_view target, std::string_view bytes) {
  Result<CreateOutcome> done = worded(write_through_temp(fs, target, bytes, AtomicCommit::Replace));
  if (!done.ok()) return std::move(done).error();
  return {};
}

Status write_file_atomically(std::string_view target, std::string_view bytes) {
  return write_file_atomically(default_file_system(), target, bytes);
}

Result<CreateOutcome> create_file_atomically(FileSystem& fs, std::string_view target,
                                             std::string_view bytes) {
  return worded(write_through_temp(fs, target, bytes, AtomicCommit::NoReplace));
}

Status write_file_atomically(FileSystem& fs, const FolderHandle& folder, std::string_view name,
                             std::string_view bytes) {
  Result<CreateOutcome> done =
      worded(write_through_temp(fs, folder, name, bytes, AtomicCommit::Replace));
  if (!done.ok()) return std::move(done).error();
  return {};
}

Result<CreateOutcome> create_file_atomically(FileSystem& fs, const FolderHandle& folder,
                                             std::string_view name, std::string_view bytes) {
  return worded(write_through_temp(fs, folder, name, bytes, AtomicCommit::NoReplace));
}

Result<CreateOutcome> create_file_atomically(std::string_view target, std::string_view bytes) {
  return create_file_atomically(default_file_system(), target, bytes);
}

}  // namespace quillory
