/*
 * Turns the page's JSON report into a PageState and keeps the latest one in PageStateWatch.
 * read_page_state checks shape and values before building anything, and listeners hear only of
 * real changes.
 */
#include "linux/desktop/page_state.h"

namespace quillory {

Result<PageState, std::string> read_page_state(const json::Value& report) {
  if (!report.is_object()) return std::string("page state: expected an object");
  const json::Value* language = report.find("language");
  const json::Value* unsaved = report.find("unsaved");
  if (language == nullptr || !language->is_string()) return std::string("page state: language: expected a string");
  const std::optional<UiLanguage> read = ui_language_of(language->as_string());
  if (!read) return std::string("page state: language: expected \"zh-CN\" or \"en\"");
  if (unsaved == nullptr || !unsaved->is_bool()) return std::string("page state: unsaved: expected a boolean");
  return PageState{*read, unsaved->as_bool()};
}

// Keeps the language but clears unsaved. It goes through report, so listeners hear of it only when
// unsaved was true.
void PageStateWatch::page_gone() { report(PageState{current_.language, false}); }

void PageStateWatch::report(const PageState& state) {
  if (state == current_) return;
  current_ = state;
  // A listener may add another; the ones known now are told.
  const size_t count = listeners_.size();
  for (size_t i = 0; i < count; ++i) listeners_[i](current_);
}

}  // namespace quillory
