#pragma once

// Letter case and blanks the way people read them, not the way ASCII does: views and list
// filters compare names written in any script, and users paste texts padded with
// ideographic or no-break spaces.

#include <string>
#include <string_view>

namespace quillory {

// Full Unicode lower-case mapping of the root locale (no language-specific rules): "ÀB"
// gives "àb", "ΟΔΟΣ" gives "οδος", "İ" gives "i̇". Bytes that are not UTF-8 stay as they are.
std::string to_lower(std::string_view text);

// The text without leading and trailing code points of the White_Space property: ASCII
// blanks, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
// U+200B and U+FEFF are not white space and stay. A view into `text`.
std::string_view trim_white_space(std::string_view text);

// Whether to_lower(needle) occurs in to_lower(haystack); an empty needle always does.
bool contains_ignoring_case(std::string_view haystack, std::string_view needle);

}  // namespace quillory
