/*
 * Drives PageEventGate with a recorder that joins each delivered event and its payload into one
 * string, so order and content can be compared as a list.
 */
#include "linux/webview/page_event_gate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct Recorder {
  std::vector<std::string> seen;
  PageEventGate::Deliver deliver() {
    return [this](const std::string& e, const std::string& p) { seen.push_back(e + " " + p); };
  }
};

// Events sent before ready are held. One sent after ready goes straight through, after the
// replayed ones.
TEST(PageEventGateTest, HoldsEventsUntilThePageIsReadyAndKeepsTheirOrder) {
  Recorder r;
  PageEventGate gate(r.deliver());
  gate.emit("capability-changed", R"({"contacts":false,"desktop":true})");
  gate.emit("domain-invalidated", R"({"domains":["people"]})");
  EXPECT_TRUE(r.seen.empty());
  gate.page_ready();
  gate.emit("persistence-changed", "null");
  EXPECT_EQ(r.seen, (std::vector<std::string>{
                        R"(capability-changed {"contacts":false,"desktop":true})",
                        R"(domain-invalidated {"domains":["people"]})",
                        "persistence-changed null"}));
}

// page_loading after a ready page holds events again: the emit is delivered only at the second
// page_ready.
TEST(PageEventGateTest, AReloadHoldsEventsAgain) {
  Recorder r;
  PageEventGate gate(r.deliver());
  gate.page_ready();
  gate.page_loading();
  gate.emit("a", "1");
  EXPECT_TRUE(r.seen.empty());
  gate.page_ready();
  EXPECT_EQ(r.seen, std::vector<std::string>{"a 1"});
}

// With capacity 2 the third emit pushes "a" out, so only "b" and "c" are replayed, still in the
// order they were sent.
TEST(PageEventGateTest, DropsTheOldestHeldEventsBeyondItsCapacity) {
  Recorder r;
  PageEventGate gate(r.deliver(), 2);
  gate.emit("a", "1");
  gate.emit("b", "2");
  gate.emit("c", "3");
  EXPECT_EQ(gate.held(), 2u);
  gate.page_ready();
  EXPECT_EQ(r.seen, (std::vector<std::string>{"b 2", "c 3"}));
}

}  // namespace
}  // namespace quillory
