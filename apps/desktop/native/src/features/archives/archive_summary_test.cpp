#include "features/archives/archive_summary.h"

#include <gtest/gtest.h>

#include <string>

namespace quillory {
namespace {

std::string repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ArchiveSummaryTest, CutsAtHundredBytesOnACharacterBoundary) {
  struct Case {
    std::string text;
    std::string summary;
  };
  const Case cases[] = {
      {"", ""},
      {repeat("a", 100), repeat("a", 100)},
      {repeat("a", 101), repeat("a", 100) + "..."},
      // 40 characters of three bytes: byte 100 falls inside the 34th, which goes whole.
      {repeat("档", 40), repeat("档", 33) + "..."},
      // 33 three-byte characters and one ASCII letter: exactly 100 bytes stay whole.
      {repeat("档", 33) + "a", repeat("档", 33) + "a"},
      // A four-byte character across the cut.
      {repeat("a", 98) + "😀" + "b", repeat("a", 98) + "..."},
      // The cut right after a complete character.
      {repeat("a", 97) + "档" + "b", repeat("a", 97) + "档" + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(archive_summary(c.text), c.summary) << c.text;
}

}  // namespace
}  // namespace quillory
