#pragma once

// Reading the system address book. This platform has none the program can read; the page
// offers the vCard import instead.

#include <string>
#include <string_view>

#include "base/result.h"
#include "shapes/mutation_result.h"

namespace quillory {

// The answer of `read_macos_contacts`, whatever the call carries.
inline constexpr std::string_view kContactsUnsupportedText =
    "当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。";

Result<NoData, std::string> read_macos_contacts();

}  // namespace quillory
