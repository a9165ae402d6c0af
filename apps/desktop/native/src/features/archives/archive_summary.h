#pragma once

// The short summary that parsing keeps of an archive's text.

#include <string>
#include <string_view>

namespace quillory {

inline constexpr size_t kArchiveSummaryBytes = 100;

// The whole text when it has at most 100 bytes; otherwise its longest prefix of at most
// 100 bytes that ends on a character boundary, followed by "...". A text that is not UTF-8
// is cut at the last byte that does not continue a character.
std::string archive_summary(std::string_view text);

}  // namespace quillory
