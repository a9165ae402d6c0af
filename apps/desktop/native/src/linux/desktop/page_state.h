#pragma once

// What the page tells the window about itself: the language it is shown in, and whether an
// editor in it holds typed text that is not saved. The window asks before closing on the
// second and speaks the first. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "json/value.h"
#include "linux/desktop/window_texts.h"

namespace quillory {

struct PageState {
  UiLanguage language = UiLanguage::Chinese;
  bool unsaved = false;

  bool operator==(const PageState&) const = default;
};

// The page's report {"language": "zh-CN" | "en", "unsaved": boolean}; anything else is
// refused with a reason.
Result<PageState, std::string> read_page_state(const json::Value& report);

class PageStateWatch {
 public:
  using Listener = std::function<void(const PageState&)>;

  const PageState& current() const { return current_; }
  // A report from the page.
  void report(const PageState& state);
  // The page is gone (a new document loads, or its process ended): its typed text went with
  // it. The language stays until the next page says otherwise.
  void page_gone();
  // Told of every change, after it.
  void on_change(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  PageState current_;
  std::vector<Listener> listeners_;
};

}  // namespace quillory
