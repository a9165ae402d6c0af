#pragma once

// Holds events for the page until its bridge says that it is ready. Events sent at start-up
// ("capability-changed") would otherwise reach a document that has not loaded yet, and be
// lost. Used on the main thread only.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace quillory {

class PageEventGate {
 public:
  using Deliver = std::function<void(const std::string& event, const std::string& payload_json)>;

  // Keeps at most `capacity` held events, dropping the oldest, so that a page that never
  // becomes ready cannot make the queue grow without end.
  explicit PageEventGate(Deliver deliver, size_t capacity = 256)
      : deliver_(std::move(deliver)), capacity_(capacity) {}

  void emit(std::string event, std::string payload_json);
  // A new document is loading: hold events until it is ready.
  void page_loading();
  // The document's bridge runs: deliver what was held, in order, and then pass events on.
  void page_ready();

  bool ready() const { return ready_; }
  size_t held() const { return held_.size(); }

 private:
  Deliver deliver_;
  size_t capacity_;
  bool ready_ = false;
  std::deque<std::pair<std::string, std::string>> held_;
};

}  // namespace quillory
