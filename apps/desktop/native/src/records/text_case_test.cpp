/*
 * Checks Unicode lower-casing, white-space trimming and case-blind search across scripts,
 * including final sigma, the root-locale İ and bytes that are not UTF-8.
 */
#include "records/text_case.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(TextCaseTest, LowerCasesEveryScript) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"WeChat", "wechat"},
      {"ÀÉÎ Straße", "àéî straße"},
      {"ΟΔΟΣ", "οδος"},            // final sigma in context
      {"İstanbul", "i̇stanbul"},   // root locale: no Turkish rule
      {"КИРИЛЛИЦА", "кириллица"},
      {"ＡＢＣ", "ａｂｃ"},          // full-width letters
      {"张三 Zhang", "张三 zhang"},
      {"", ""},
      {"A\xff\xfe" "B", "a\xff\xfe" "b"},  // bytes that are not UTF-8 pass through
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(to_lower(text), lower) << text;
}

// U+200B and U+FEFF lack White_Space and stay. An ill-formed byte stops the trim, so the stray
// bytes at both ends are kept along with their inner blanks.
TEST(TextCaseTest, TrimsEveryWhiteSpaceCodePoint) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  wx_id \t\r\n", "wx_id"},
      {"\u3000张三\u3000", "张三"},
      {"\u00a0\u2009\u202f\u205f\u1680\u0085a b\u2028\u2029\u000b\u000c", "a b"},
      {"\u200bzero width\ufeff", "\u200bzero width\ufeff"},  // not White_Space
      {" \u3000 ", ""},
      {"", ""},
      {"\xff x \xff", "\xff x \xff"},  // ill-formed bytes are no blanks
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << text;
}

// Both sides are lowered before the search, so upper case on either side still matches. An empty
// needle matches, but an empty haystack holds no "a".
TEST(TextCaseTest, ContainsIgnoringCase) {
  EXPECT_TRUE(contains_ignoring_case("Zhang ÉLISE", "élise"));
  EXPECT_TRUE(contains_ignoring_case("ΟΔΟΣ", "οδος"));
  EXPECT_TRUE(contains_ignoring_case("anything", ""));
  EXPECT_FALSE(contains_ignoring_case("Zhang", "zhao"));
  EXPECT_FALSE(contains_ignoring_case("", "a"));
}

}  // namespace
}  // namespace quillory
