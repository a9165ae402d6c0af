/*
 * Tests the parser's field values, its refusal of malformed text with the exact message,
 * precedence over ordered pairs in both directions, and that build metadata never changes the
 * order. The helper v() parses with a non-fatal expectation and falls back to a default version,
 * so a bad literal reports itself without stopping the test.
 */
#include "updater/semantic_version.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

SemanticVersion v(std::string_view text) {
  auto parsed = parse_semantic_version(text);
  EXPECT_TRUE(parsed.ok()) << text;
  // The fallback is 0.0.0 with no pre-release or build.
  return parsed.ok() ? parsed.value() : SemanticVersion{};
}

TEST(SemanticVersion, ReadsEveryPart) {
  const SemanticVersion version = v("12.3.45-rc.1+build.7");
  EXPECT_EQ(version.major, 12u);
  EXPECT_EQ(version.minor, 3u);
  EXPECT_EQ(version.patch, 45u);
  EXPECT_EQ(version.pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(version.build, "build.7");
}

TEST(SemanticVersion, RefusesMalformedText) {
  // Each entry breaks one rule: too few or too many core parts, a "v" prefix, leading zeros, empty
  // identifiers, non-digits, surrounding spaces, a negative-looking part, or a number beyond
  // uint64_t.
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "v1.0.0", "01.0.0", "1.0.0-", "1.0.0-rc..1",
                           "1.0.0-01", "1.0.0+", "1.0.0+a..b", "1.0.x", " 1.0.0", "1.0.0 ",
                           "1.-1.0", "99999999999999999999.0.0"}) {
    auto parsed = parse_semantic_version(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), std::string("无效的版本号：") + text);
  }
}

TEST(SemanticVersion, OrdersByPrecedence) {
  // Each pair: the first is older than the second.
  const std::pair<const char*, const char*> older_newer[] = {
      {"1.0.0", "1.0.1"},           {"1.0.9", "1.1.0"},        {"1.9.9", "2.0.0"},
      {"1.0.9", "1.0.10"},          {"1.0.0-rc.1", "1.0.0"},   {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"}, {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"}, {"1.0.0-9", "1.0.0-10"}, {"1.0.0-999", "1.0.0-a"},
  };
  // Each pair is checked in both orders and through is_newer, so an asymmetric comparison would
  // show.
  for (auto [older, newer] : older_newer) {
    EXPECT_LT(compare_precedence(v(older), v(newer)), 0) << older << " < " << newer;
    EXPECT_GT(compare_precedence(v(newer), v(older)), 0) << newer << " > " << older;
    EXPECT_TRUE(is_newer(v(newer), v(older)));
    EXPECT_FALSE(is_newer(v(older), v(newer)));
  }
}

TEST(SemanticVersion, BuildMetadataNeverMakesANewerVersion) {
  EXPECT_EQ(compare_precedence(v("1.0.0+2"), v("1.0.0+1")), 0);
  EXPECT_FALSE(is_newer(v("1.0.0+zzz"), v("1.0.0")));
  // A version is not newer than itself.
  EXPECT_FALSE(is_newer(v("1.0.0"), v("1.0.0")));
}

}  // namespace
}  // namespace quillory
