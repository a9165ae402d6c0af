#include "features/workspace/change_listener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "features/workspace/workspace_command_test_support.h"
#include "features/workspace/workspace_events.h"

namespace quillory {
namespace {

using workspace_command_test::RecordingEvents;

WorkspaceChangeBatch batch(std::vector<std::string> paths) {
  WorkspaceChangeBatch out;
  for (std::string& path : paths) out.push_back({WorkspaceChangeKind::Created, std::move(path)});
  return out;
}

TEST(ChangeEventLoopTest, ForwardsEachBatchAsTwoEventsUntilTheChannelCloses) {
  auto page = std::make_shared<RecordingEvents>();
  auto channel = make_channel<WorkspaceChangeBatch>();
  ChangeForwarding forwarding;
  forwarding.events = page;
  forwarding.beat = std::chrono::hours(1);
  std::thread loop(run_change_event_loop, std::move(channel.receiver), forwarding);

  ASSERT_TRUE(channel.sender.send(batch({"people/a.md", "tags/t.json"})));
  ASSERT_TRUE(channel.sender.send(batch({"people/b.md"})));
  { auto closing = std::move(channel.sender); }
  loop.join();
  EXPECT_EQ(page->events(),
            (std::vector<std::string>{
                R"(workspace-changed {"entity_kinds":["people","tags"],"origin":"external","paths":["people/a.md","tags/t.json"]})",
                R"(domain-invalidated {"domains":["people","tags"]})",
                R"(workspace-changed {"entity_kinds":["people"],"origin":"external","paths":["people/b.md"]})",
                R"(domain-invalidated {"domains":["people"]})",
            }));
}

TEST(ChangeEventLoopTest, ReplaysTheQueueOnEveryBeatAndReportsWhatReachedTheFolder) {
  auto page = std::make_shared<RecordingEvents>();
  auto channel = make_channel<WorkspaceChangeBatch>();
  std::atomic<int> replays{0};
  ChangeForwarding forwarding;
  forwarding.events = page;
  forwarding.beat = std::chrono::milliseconds(1);
  // The first two beats find nothing to report, the third a write that went through, then
  // one that fails: failures are tried again and never reported.
  forwarding.replay = [&](bool) -> Result<std::optional<RetryReport>> {
    int n = ++replays;
    if (n == 3) return std::optional<RetryReport>(RetryReport{{"op-1"}, {"op-2"}, {}, {}, {}, false});
    if (n == 4) return CommandError::conflict("待提交操作与当前 Workspace 版本冲突。");
    return std::optional<RetryReport>();
  };
  std::thread loop(run_change_event_loop, std::move(channel.receiver), forwarding);
  ASSERT_TRUE(page->wait_for("persistence-changed"));
  while (replays.load() < 5) std::this_thread::yield();
  { auto closing = std::move(channel.sender); }
  loop.join();
  EXPECT_EQ(page->events(), std::vector<std::string>{
                                R"(persistence-changed {"committed":["op-1"],"still_pending":["op-2"]})"});
}

TEST(ChangeEventLoopTest, WhileQuietItWaitsForABatchOrTheSlowBeat) {
  auto page = std::make_shared<RecordingEvents>();
  auto channel = make_channel<WorkspaceChangeBatch>();
  std::atomic<int> looks{0};
  ChangeForwarding forwarding;
  forwarding.events = page;
  forwarding.beat = std::chrono::milliseconds(1);
  forwarding.quiet_beat = std::chrono::hours(1);
  forwarding.quiet = [&] { return true; };
  forwarding.availability = [&]() -> std::optional<json::Value> {
    ++looks;
    return std::nullopt;
  };
  std::thread loop(run_change_event_loop, std::move(channel.receiver), forwarding);
  while (looks.load() < 1) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // One look after the first beat, then quiet: no second look without a batch.
  EXPECT_EQ(looks.load(), 1);
  // An empty batch is a nudge: a look at once, and no event for the page.
  ASSERT_TRUE(channel.sender.send(WorkspaceChangeBatch{}));
  while (looks.load() < 2) std::this_thread::yield();
  { auto closing = std::move(channel.sender); }
  loop.join();
  EXPECT_TRUE(page->events().empty());
}

// Held writes are tried again only once the folder changed: a batch of changed files, or
// the workspace turning available or unavailable. A beat or a nudge alone tries the writes
// that wait for the folder.
TEST(ChangeEventLoopTest, TellsTheReplayWhetherTheFolderChanged) {
  auto page = std::make_shared<RecordingEvents>();
  auto channel = make_channel<WorkspaceChangeBatch>();
  std::mutex mutex;
  std::vector<bool> replays;
  std::atomic<int> looks{0};
  ChangeForwarding forwarding;
  forwarding.events = page;
  forwarding.beat = std::chrono::hours(1);
  forwarding.replay = [&](bool folder_changed) -> Result<std::optional<RetryReport>> {
    std::lock_guard lock(mutex);
    replays.push_back(folder_changed);
    return std::optional<RetryReport>();
  };
  // The second look finds the workspace turned unavailable.
  forwarding.availability = [&]() -> std::optional<json::Value> {
    if (++looks == 2) return workspace_status_change_payload(false, "gone", "/w");
    return std::nullopt;
  };
  std::thread loop(run_change_event_loop, std::move(channel.receiver), forwarding);
  auto replayed = [&](size_t count) {
    while (true) {
      {
        std::lock_guard lock(mutex);
        if (replays.size() >= count) return;
      }
      std::this_thread::yield();
    }
  };
  ASSERT_TRUE(channel.sender.send(WorkspaceChangeBatch{}));  // a nudge: nothing changed
  replayed(1);
  ASSERT_TRUE(channel.sender.send(WorkspaceChangeBatch{}));  // the workspace went away
  replayed(2);
  ASSERT_TRUE(channel.sender.send(batch({"people/a.md"})));
  replayed(3);
  { auto closing = std::move(channel.sender); }
  loop.join();
  EXPECT_EQ(replays, (std::vector<bool>{false, true, true}));
}

TEST(ChangeListenerTest, StartsOnlyWithAReceiverAndAWayToThePage) {
  AppState state;
  // No receiver: nothing happens.
  start_change_listener(state);

  // A receiver but no page: the receiver is dropped, which closes the channel.
  auto unheard = make_channel<WorkspaceChangeBatch>();
  hand_over_change_receiver(state, std::move(unheard.receiver));
  start_change_listener(state);
  EXPECT_FALSE(state.change_receiver_slot().take());
  EXPECT_FALSE(unheard.sender.send(batch({"people/a.md"})));

  // Both: a thread of its own forwards the batches.
  auto page = std::make_shared<RecordingEvents>();
  state.set_page_events(page);
  auto heard = make_channel<WorkspaceChangeBatch>();
  hand_over_change_receiver(state, std::move(heard.receiver));
  start_change_listener(state);
  EXPECT_FALSE(state.change_receiver_slot().take());
  ASSERT_TRUE(heard.sender.send(batch({"people/a.md"})));
  EXPECT_TRUE(page->wait_for("domain-invalidated"));
}

TEST(ChangeListenerTest, AHandOverDropsTheOldReceiverAndAPoisonedSlotDropsTheNew) {
  AppState state;
  auto first = make_channel<WorkspaceChangeBatch>();
  auto second = make_channel<WorkspaceChangeBatch>();
  hand_over_change_receiver(state, std::move(first.receiver));
  hand_over_change_receiver(state, std::move(second.receiver));
  EXPECT_FALSE(first.sender.send({}));
  EXPECT_TRUE(second.sender.send({}));

  state.change_receiver_slot().with([](auto&) { throw std::runtime_error("holder failed"); });
  auto third = make_channel<WorkspaceChangeBatch>();
  hand_over_change_receiver(state, std::move(third.receiver));
  EXPECT_FALSE(third.sender.send({}));
}

}  // namespace
}  // namespace quillory
