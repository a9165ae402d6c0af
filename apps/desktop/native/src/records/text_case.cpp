#include "records/text_case.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstdint>

namespace quillory {
namespace {

// One root-locale case map for the process; ICU allows concurrent use of a const map.
const UCaseMap* root_case_map() {
  static const UCaseMap* const map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* opened = ucasemap_open("", 0, &status);
    return U_SUCCESS(status) ? opened : nullptr;
  }();
  return map;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_white_space(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

}  // namespace

std::string to_lower(std::string_view text) {
  const UCaseMap* map = root_case_map();
  // Without ICU's data nothing better than ASCII is possible; never fail a view for it.
  if (map == nullptr || text.size() > static_cast<size_t>(INT32_MAX / 3)) return ascii_lower(text);
  const auto length = static_cast<int32_t>(text.size());
  // Lower-casing grows a UTF-8 text by at most half again (U+0130 takes 3 bytes from 2);
  // a second pass with the exact size covers anything else.
  std::string out(text.size() + text.size() / 2 + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t written = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()),
                                         text.data(), length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(written), '\0');
    status = U_ZERO_ERROR;
    written = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                   length, &status);
  }
  if (U_FAILURE(status)) return ascii_lower(text);
  out.resize(static_cast<size_t>(written));
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  // ICU indexes with 32 bits; no field of a record comes near that size.
  if (text.size() > static_cast<size_t>(INT32_MAX)) return text;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (!is_white_space(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, begin, previous, c);
    if (!is_white_space(c)) break;
    end = previous;
  }
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

bool contains_ignoring_case(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  return to_lower(haystack).find(to_lower(needle)) != std::string::npos;
}

}  // namespace quillory
