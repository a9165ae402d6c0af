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

Result<CreateOutcome> worded(Result<CreateOutcome, AtomicWriteFailure> done) {
  if (done.ok()) return done.value();
  const AtomicWriteFailure& failure = done.error();
  switch (failure.step) {
    case AtomicWriteFailure::Step::NoParent:
      return CommandError::validation("实体缺少父目录。");
    case AtomicWriteFailure::Step::CreateTemp:
      return CommandError::unavailable("无法创建临时文件：" + failure.error.text());
    case AtomicWriteFailure::Step::WriteTemp:
      return CommandError::unavailable("无法写入临时文件：" + failure.error.text());
    case AtomicWriteFailure::Step::Commit:
      break;
  }
  return CommandError::unavailable("无法提交实体文件：" + failure.error.text());
}

}  // namespace

Result<CreateOutcome, AtomicWriteFailure> write_through_temp(FileSystem& fs,
                                                             std::string_view target,
                                                             std::string_view bytes,
                                                             AtomicCommit commit) {
  using Step = AtomicWriteFailure::Step;
  std::optional<std::string> parent = parent_folder(target);
  if (!parent) return AtomicWriteFailure{Step::NoParent, OsError{EISDIR}};
  std::string temp = atomic_temp_path(target, Uuid::random_v4().to_string());
  std::string target_text(target);

  auto written = fs.write_new_file(temp, bytes);
  if (!written.ok()) {
    const WriteFileError& failure = written.error();
    if (failure.stage == WriteStage::Create) return AtomicWriteFailure{Step::CreateTemp, failure.error};
    (void)fs.remove_file(temp);
    return AtomicWriteFailure{Step::WriteTemp, failure.error};
  }

  FsStatus renamed = commit == AtomicCommit::Replace ? fs.rename_replace(temp, target_text)
                                                     : fs.rename_no_replace(temp, target_text);
  if (!renamed.ok()) {
    (void)fs.remove_file(temp);
    if (commit == AtomicCommit::NoReplace && renamed.error().code == EEXIST) {
      return CreateOutcome::AlreadyExists;
    }
    return AtomicWriteFailure{Step::Commit, renamed.error()};
  }
  // Makes the rename itself survive a crash. The new content is already in place and
  // visible, so a failure here is no failure of the write: undoing or retrying it would
  // only do harm.
  (void)fs.sync_dir(parent->empty() ? std::string(".") : *parent);
  return CreateOutcome::Created;
}

std::string atomic_temp_path(std::string_view target, std::string_view uuid_text) {
  std::optional<std::string> parent = parent_folder(target);
  if (!parent) return {};
  std::string_view name = path_file_name(target);
  if (name.empty() || !is_valid_utf8(name)) name = "entity";
  std::string temp_name = "." + std::string(name) + ".tmp-" + std::string(uuid_text);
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

Result<CreateOutcome> create_file_atomically(std::string_view target, std::string_view bytes) {
  return create_file_atomically(default_file_system(), target, bytes);
}

}  // namespace quillory
