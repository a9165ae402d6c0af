/*
 * Checks is_valid_utf8 and utf8_lossy together over one table of byte strings, each paired with
 * its expected validity and replacement text.
 */
#include "storage/utf8_text.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(Utf8Text, ValidityAndReplacement) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  const std::string r = "\xEF\xBF\xBD";
  // Overlong, surrogate and above-range sequences give one replacement per byte. A sequence cut
  // short gives a single replacement for the whole run.
  const std::vector<Case> cases = {
      {"", true, ""},
      {"plain", true, "plain"},
      {"实体", true, "实体"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"a\xFF" "b", false, "a" + r + "b"},
      {"\xC0\xAF", false, r + r},              // overlong
      {"\xED\xA0\x80", false, r + r + r},      // surrogate
      {"\xF4\x90\x80\x80", false, r + r + r + r},  // above U+10FFFF
      {"\xE5\xAE", false, r},                  // cut short: one replacement
      {"\xE5\xAE" "x", false, r + "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy) << c.bytes;
  }
}

}  // namespace
}  // namespace quillory
