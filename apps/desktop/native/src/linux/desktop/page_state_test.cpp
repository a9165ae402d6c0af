/*
 * Checks read_page_state on accepted and refused reports, and checks which changes PageStateWatch
 * passes to its listeners. Each report is parsed from JSON text first.
 */
#include "linux/desktop/page_state.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace quillory {
namespace {

// A parse failure fails the test and returns a default json::Value, so the case still runs.
json::Value parsed(const char* text) {
  auto value = json::parse_json_value(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : json::Value();
}

TEST(PageStateTest, ReadsTheReport) {
  auto english = read_page_state(parsed(R"({"language":"en","unsaved":true})"));
  ASSERT_TRUE(english.ok());
  EXPECT_EQ(*english, (PageState{UiLanguage::English, true}));
  // Key order does not matter, and an extra key is ignored.
  auto chinese = read_page_state(parsed(R"({"unsaved":false,"language":"zh-CN","other":1})"));
  ASSERT_TRUE(chinese.ok());
  EXPECT_EQ(*chinese, (PageState{UiLanguage::Chinese, false}));
}

TEST(PageStateTest, RefusesAReportOfAnotherShape) {
  // Each text is not an object, lacks a key, has a language other than the two codes, or gives a
  // field the wrong type.
  for (const char* text : {"null", "[]", R"({"unsaved":true})", R"({"language":"en"})",
                           R"({"language":"fr","unsaved":true})", R"({"language":"en","unsaved":1})",
                           R"({"language":1,"unsaved":true})", R"({"language":"en","unsaved":"true"})"}) {
    EXPECT_FALSE(read_page_state(parsed(text)).ok()) << text;
  }
}

TEST(PageStateTest, TellsListenersOfChangesAndForgetsTypedTextWhenThePageGoes) {
  PageStateWatch watch;
  std::vector<PageState> told;
  watch.on_change([&](const PageState& state) { told.push_back(state); });
  // The watch starts at Chinese with nothing unsaved, so this equals current and tells no one. The
  // repeat below is also dropped, which leaves two notifications.
  watch.report(PageState{UiLanguage::Chinese, false});  // as it was: no change
  watch.report(PageState{UiLanguage::English, true});
  watch.report(PageState{UiLanguage::English, true});
  watch.page_gone();
  EXPECT_EQ(watch.current(), (PageState{UiLanguage::English, false}));
  EXPECT_EQ(told, (std::vector<PageState>{{UiLanguage::English, true}, {UiLanguage::English, false}}));
}

}  // namespace
}  // namespace quillory
