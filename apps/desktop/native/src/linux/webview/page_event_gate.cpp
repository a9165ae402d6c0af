/*
 * Queues events while no document is ready and replays them in order once page_ready is called.
 */
#include "linux/webview/page_event_gate.h"

#include <utility>

namespace quillory {

void PageEventGate::emit(std::string event, std::string payload_json) {
  if (ready_) {
    deliver_(event, payload_json);
    return;
  }
  held_.emplace_back(std::move(event), std::move(payload_json));
  while (held_.size() > capacity_) held_.pop_front();
}

void PageEventGate::page_loading() { ready_ = false; }

void PageEventGate::page_ready() {
  ready_ = true;
  // Checked on each turn: a delivery that calls page_loading stops the drain and leaves the rest
  // held.
  while (ready_ && !held_.empty()) {
    auto [event, payload] = std::move(held_.front());
    held_.pop_front();
    deliver_(event, payload);
  }
}

}  // namespace quillory
