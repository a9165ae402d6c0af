/*
 * Checks the two accepted language codes, and that every window text has distinct, non-empty words
 * in both languages.
 */
#include "linux/desktop/window_texts.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(WindowTextsTest, ReadsOnlyThePagesTwoLanguageCodes) {
  EXPECT_EQ(ui_language_of("zh-CN"), UiLanguage::Chinese);
  EXPECT_EQ(ui_language_of("en"), UiLanguage::English);
  // Matching is exact, with no prefix, region or case folding.
  for (const char* other : {"", "zh", "EN", "en-US", "fr"}) EXPECT_EQ(ui_language_of(other), std::nullopt) << other;
}

TEST(WindowTextsTest, EveryTextHasItsOwnWordsInEachLanguage) {
  std::set<std::string> chinese, english;
  for (WindowText text : kAllWindowTexts) {
    const std::string zh = window_text(text, UiLanguage::Chinese);
    const std::string en = window_text(text, UiLanguage::English);
    // window_text returns an empty string for a text that has no row.
    EXPECT_FALSE(zh.empty());
    EXPECT_FALSE(en.empty());
    EXPECT_NE(zh, en);
    // English holds nothing outside ASCII: no Chinese left over.
    for (unsigned char c : en) EXPECT_LT(c, 0x80) << en;
    chinese.insert(zh);
    english.insert(en);
  }
  // Sets as large as the list mean no two texts share words within a language.
  const size_t count = std::size(kAllWindowTexts);
  EXPECT_EQ(chinese.size(), count);
  EXPECT_EQ(english.size(), count);
}

}  // namespace
}  // namespace quillory
