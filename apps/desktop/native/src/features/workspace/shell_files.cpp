/*
 * Writes a whole file through write_through_temp, mapping the mode to the matching commit and
 * handing back only the system error of a failed write.
 */
#include "features/workspace/shell_files.h"

#include "storage/atomic_write.h"

namespace quillory {

Result<bool, OsError> write_whole_file(FileSystem& fs, const std::string& target,
                                       std::string_view bytes, WholeFileMode mode) {
  Result<CreateOutcome, AtomicWriteFailure> written = write_through_temp(
      fs, target, bytes,
      mode == WholeFileMode::Replace ? AtomicCommit::Replace : AtomicCommit::NoReplace);
  if (!written.ok()) return written.error().error;
  // True only for Created; any other outcome is false.
  return written.value() == CreateOutcome::Created;
}

}  // namespace quillory
