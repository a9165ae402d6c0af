/*
 * Tests the single-sender, single-receiver channel. They cover order of delivery, how an empty
 * queue is told from a timeout and from a closed channel, draining after the sender is gone, sends
 * failing once the receiver is gone, move assignment closing the end it replaces, and wakeups
 * across threads.
 */
#include "storage/change_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace quillory {
namespace {

using namespace std::chrono_literals;

// Long enough never to run out on a loaded machine; only reached when something is broken.
constexpr auto kPatience = 10s;

// With the sender still alive, an empty queue answers Empty from try_receive and Timeout from
// receive_for, never Closed.
TEST(ChangeChannel, DeliversInOrderAndTellsEmptyFromClosed) {
  auto [sender, receiver] = make_channel<int>();
  EXPECT_EQ(receiver.try_receive().error(), ChannelError::Empty);
  EXPECT_TRUE(sender.send(1));
  EXPECT_TRUE(sender.send(2));
  EXPECT_EQ(receiver.try_receive().value(), 1);
  EXPECT_EQ(receiver.receive_for(kPatience).value(), 2);
  EXPECT_EQ(receiver.receive_for(1ms).error(), ChannelError::Timeout);
}

// The inner block ends the sender's life while 7 and 8 are still queued.
TEST(ChangeChannel, DrainsQueuedItemsBeforeReportingClosed) {
  auto channel = make_channel<int>();
  ChannelReceiver<int> receiver = std::move(channel.receiver);
  {
    ChannelSender<int> sender = std::move(channel.sender);
    EXPECT_TRUE(sender.send(7));
    EXPECT_TRUE(sender.send(8));
  }
  // Queued items still arrive after the sender is destroyed. Only the empty queue then reports
  // Closed, from every receive form.
  EXPECT_EQ(receiver.receive().value(), 7);
  EXPECT_EQ(receiver.try_receive().value(), 8);
  EXPECT_EQ(receiver.try_receive().error(), ChannelError::Closed);
  EXPECT_EQ(receiver.receive_for(kPatience).error(), ChannelError::Closed);
  EXPECT_EQ(receiver.receive().error(), ChannelError::Closed);
}

// Destroying the receiver marks it gone, so this send returns false and drops its item.
TEST(ChangeChannel, SendFailsOnceTheReceiverIsGone) {
  auto channel = make_channel<int>();
  ChannelSender<int> sender = std::move(channel.sender);
  { ChannelReceiver<int> gone = std::move(channel.receiver); }
  EXPECT_FALSE(sender.send(1));
}

// The sender taken from `second` replaces first's own sender, whose closing leaves first's
// receiver Closed. The moved-in sender still feeds second's receiver.
TEST(ChangeChannel, MoveAssignmentClosesTheEndItReplaces) {
  auto first = make_channel<int>();
  auto second = make_channel<int>();
  first.sender = std::move(second.sender);
  EXPECT_EQ(first.receiver.try_receive().error(), ChannelError::Closed);
  EXPECT_TRUE(first.sender.send(3));
  EXPECT_EQ(second.receiver.try_receive().value(), 3);
}

// The producer thread owns the sender, so the sender's destructor closes the channel when the
// lambda returns, after all 1000 sends.
TEST(ChangeChannel, CarriesEverythingAcrossThreadsThenCloses) {
  auto channel = make_channel<std::vector<int>>();
  std::thread producer([sender = std::move(channel.sender)]() mutable {
    for (int i = 0; i < 1000; ++i) sender.send(std::vector<int>{i, i});
  });
  std::vector<int> seen;
  while (true) {
    auto item = channel.receiver.receive_for(kPatience);
    // Only an error ends the loop. A Timeout here would fail the check, so the loop must end
    // through Closed.
    if (!item) {
      EXPECT_EQ(item.error(), ChannelError::Closed);
      break;
    }
    ASSERT_EQ(item->size(), 2u);
    seen.push_back(item->front());
  }
  producer.join();
  ASSERT_EQ(seen.size(), 1000u);
  // The items must arrive in send order: item i carries i.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

// Drops the sender from another thread while the receiver blocks in receive. If the drop comes
// first, the wait predicate already holds, so either order ends in Closed.
TEST(ChangeChannel, WaitingReceiverWakesWhenTheSenderIsDropped) {
  auto channel = make_channel<int>();
  std::optional<ChannelSender<int>> sender(std::move(channel.sender));
  std::thread dropper([&] { sender.reset(); });
  EXPECT_EQ(channel.receiver.receive().error(), ChannelError::Closed);
  dropper.join();
}

}  // namespace
}  // namespace quillory
