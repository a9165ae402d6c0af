#pragma once

// Whole-file replacement through a temporary file and a rename, so that no reader of the
// workspace folder ever sees a half-written file. Entity files, tombstones and attachments
// are all written this way. The temporary name is "." + the target's name + ".tmp-" + a
// fresh UUID, which is_temp_file_name recognises.

#include <string_view>

#include "base/result.h"
#include "storage/content_hash.h"
#include "storage/file_system.h"
#include "storage/mutation_outcome.h"

namespace quillory {

// Creates or replaces `target` with exactly `bytes`. After a failure the target is untouched
// and the temporary file is gone (unless deleting it failed as well), except when only the
// final flush of the folder failed: the new content is then in place but may not survive a
// power cut, and the write answers the failure all the same.
Status write_file_atomically(FileSystem& fs, std::string_view target, std::string_view bytes);
Status write_file_atomically(std::string_view target, std::string_view bytes);
// The same for the file `name` in the open `folder`: the temporary file, the rename, the
// clean-up and the flush all happen in that folder, wherever its path leads by then.
Status write_file_atomically(FileSystem& fs, const FolderHandle& folder, std::string_view name,
                             std::string_view bytes);

enum class CreateOutcome : uint8_t { Created, AlreadyExists };

// Like write_file_atomically, but the final rename refuses to replace anything: when a file
// of the target's name appeared meanwhile, nothing is written and AlreadyExists is answered.
// This keeps a create that expects no file from overwriting one made by another program.
Result<CreateOutcome> create_file_atomically(FileSystem& fs, std::string_view target,
                                             std::string_view bytes);
Result<CreateOutcome> create_file_atomically(std::string_view target, std::string_view bytes);
Result<CreateOutcome> create_file_atomically(FileSystem& fs, const FolderHandle& folder,
                                             std::string_view name, std::string_view bytes);

enum class AtomicCommit : uint8_t {
  Replace,    // an existing file of the target's name is replaced
  NoReplace,  // an existing file of the name stays; the answer is AlreadyExists
};

// Where a write through a temporary file stopped, with the system's error.
struct AtomicWriteFailure {
  enum class Step : uint8_t {
    NoParent,    // the target names no file in a folder (error EISDIR)
    CreateTemp,  // the temporary file could not be created
    WriteTemp,   // it could not be written or flushed (and was removed)
    Commit,      // the rename failed (the temporary file was removed)
    Sync,        // the folder could not be flushed after the rename: the new content is in
                 // place, but not yet sure to survive a power cut
  };
  Step step = Step::NoParent;
  OsError error;
  bool operator==(const AtomicWriteFailure&) const = default;
};

// The write itself, for callers that word the failure themselves: the bytes go to a fresh
// temporary file beside `target`, are flushed and renamed over it, and the folder is
// flushed; only then is the write done. A temporary file that is removed again is followed
// by a flush of the folder too. `target`'s folder is opened following links: the path form
// is for the program's own files; workspace files go through an open folder.
Result<CreateOutcome, AtomicWriteFailure> write_through_temp(FileSystem& fs,
                                                             std::string_view target,
                                                             std::string_view bytes,
                                                             AtomicCommit commit);
// The same for the file `name` in the open `folder`.
Result<CreateOutcome, AtomicWriteFailure> write_through_temp(FileSystem& fs,
                                                             const FolderHandle& folder,
                                                             std::string_view name,
                                                             std::string_view bytes,
                                                             AtomicCommit commit);

// For a write that finds the bytes it would write already in place: an earlier try may have
// renamed them there and then failed to flush the folder, so nothing is answered before the
// file and then its folder are flushed. Failure: "无法提交实体文件：…" (workspace_unavailable),
// the words of a failed flush after a rename, so the write stays queued for a retry.
Status flush_in_place(FileSystem& fs, const FolderHandle& folder, std::string_view name);

// The words of a failure: "实体缺少父目录。" (validation), "无法创建临时文件：…",
// "无法写入临时文件：…" or "无法提交实体文件：…" (workspace_unavailable, retryable).
CommandError atomic_write_error(const AtomicWriteFailure& failure);

// The temporary name for `target` with the given UUID text, in the target's folder.
// Empty when the target has no parent folder.
std::string atomic_temp_path(std::string_view target, std::string_view uuid_text);

}  // namespace quillory
