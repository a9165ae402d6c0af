#pragma once

// How large a workspace file the program reads or writes. Every file of a workspace comes
// from outside (sync clients, editors, other programs), so none may cost more than a fixed
// amount of memory: a larger one is refused, named, and the rest of the workspace works.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillory {

// The largest record, tombstone or manifest file: the largest legitimate record (a person
// with a 200 KB avatar and long notes) is a small fraction of it.
inline constexpr uint64_t kMaxRecordFileBytes = uint64_t{8} << 20;

inline constexpr std::string_view kFileTooLargePrefix = "文件过大：";

// "文件过大：people/<id>.md (> 8 MiB)", for a file at `relative_path` under the root.
std::string file_too_large_message(std::string_view relative_path);

}  // namespace quillory
