/*
 * Drives read_update_feed against a running version of 1.0.0 and the "linux-x86_64" key. It checks
 * which feed versions are offered, which fields reach the offer, and the exact error for each kind
 * of broken feed. Those expected reasons also pin down the order in which the reader checks
 * members.
 */
#include "updater/update_feed.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

constexpr std::string_view kRunning = "1.0.0";

// Builds a complete feed with the given version; `extra` is spliced in just before "platforms", so
// it must end with a comma.
std::string feed(std::string_view version, std::string_view extra = "") {
  return R"({"name": "Quillory", "version": ")" + std::string(version) +
         R"(", "notes": "修复了\n两个问题", "pub_date": "2025-03-01T08:00:00Z", )" +
         std::string(extra) +
         R"("platforms": {"linux-x86_64": {"url": "https://example.invalid/q", "signature": "c2ln"}}})";
}

Result<std::optional<OfferedUpdate>, std::string> read(const std::string& text) {
  return read_update_feed(text, parse_semantic_version(kRunning).value(), kRunning, "linux-x86_64");
}

// Build metadata does not make 1.0.0+rebuild newer, a pre-release of 1.0.0 ranks below it, and a
// pre-release of 1.1.0 still ranks above 1.0.0.
TEST(UpdateFeed, OffersOnlyANewerVersion) {
  const struct {
    const char* version;
    bool offered;
  } cases[] = {{"1.0.1", true},  {"2.0.0", true},  {"1.0.0", false}, {"1.0.0+rebuild", false},
               {"0.9.9", false}, {"1.0.0-rc.9", false}, {"1.1.0-beta.1", true}};
  for (const auto& c : cases) {
    auto update = read(feed(c.version));
    ASSERT_TRUE(update.ok()) << c.version << ": " << update.error();
    EXPECT_EQ(update->has_value(), c.offered) << c.version;
  }
}

TEST(UpdateFeed, CarriesWhatThePanelShows) {
  auto update = read(feed("1.2.0"));
  ASSERT_TRUE(update.ok() && update->has_value());
  const OfferedUpdate& offer = update->value();
  EXPECT_EQ(offer.current_version, "1.0.0");
  EXPECT_EQ(offer.version, "1.2.0");
  EXPECT_EQ(offer.date, "2025-03-01T08:00:00Z");
  EXPECT_EQ(offer.notes, "修复了\n两个问题");
  EXPECT_EQ(offer.url, "https://example.invalid/q");
  EXPECT_EQ(offer.signature, "c2ln");
}

TEST(UpdateFeed, AbsentNotesAndDateStayAbsent) {
  // The smallest feed that is offered: only the version and this platform's url and signature.
  auto update = read(R"({"version": "1.0.1", "platforms": {"linux-x86_64": {"url": "https://u", "signature": "s"}}})");
  ASSERT_TRUE(update.ok() && update->has_value());
  EXPECT_FALSE(update->value().notes.has_value());
  EXPECT_FALSE(update->value().date.has_value());
}

// The "not json" reason comes from the JSON reader and only gets the shared prefix. "notes" is
// type-checked before platforms is looked up, so its error wins even though no package is listed.
TEST(UpdateFeed, RefusesABrokenFeed) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"not json", "更新信息无效：expected ident at line 1 column 2"},
      {"[1]", "更新信息无效：应为 JSON 对象"},
      {R"({"platforms": {}})", "更新信息无效：缺少“version”"},
      {R"({"version": 2})", "更新信息无效：“version”应为文本"},
      {R"({"version": "v2.0.0"})", "更新信息无效：无效的版本号：v2.0.0"},
      {R"({"version": "2.0.0"})", "更新信息无效：缺少“platforms”"},
      {R"({"version": "2.0.0", "notes": 5, "platforms": {}})", "更新信息无效：“notes”应为文本"},
      {R"({"version": "2.0.0", "platforms": {"windows-x86_64": {}}})",
       "更新 2.0.0 没有适用于 linux-x86_64 的安装包"},
      {R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "https://u"}}})",
       "更新信息无效：缺少“signature”"},
      {R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "", "signature": "s"}}})",
       "更新信息无效：缺少“url”"},
  };
  for (const auto& c : cases) {
    auto update = read(c.text);
    ASSERT_FALSE(update.ok()) << c.text;
    EXPECT_EQ(update.error(), c.reason) << c.text;
  }
}

// 0.9.0 is older than 1.0.0, so the reader stops before it would complain about the missing
// platforms table.
TEST(UpdateFeed, NeedsNoPackageWhenNothingIsOffered) {
  auto update = read(R"({"version": "0.9.0"})");
  ASSERT_TRUE(update.ok());
  EXPECT_FALSE(update->has_value());
}

}  // namespace
}  // namespace quillory
