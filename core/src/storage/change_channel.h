#pragma once

// An unbounded first-in first-out queue between threads with one sending and one receiving
// end. Sending never blocks. Once the sender is gone, the receiver still gets every queued
// item and only then sees the channel closed; once the receiver is gone, sends fail and
// their items are dropped.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "base/result.h"

namespace quillory {

enum class ChannelError : uint8_t {
  Empty,     // nothing queued right now (try_receive)
  Timeout,   // nothing arrived in time (receive_for)
  Closed,    // the sender is gone and the queue is drained
};

namespace channel_detail {

template <typename T>
struct State {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> queue;
  bool sender_alive = true;
  bool receiver_alive = true;
};

}  // namespace channel_detail

template <typename T>
class ChannelSender {
 public:
  explicit ChannelSender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
  ChannelSender(ChannelSender&&) noexcept = default;
  ChannelSender& operator=(ChannelSender&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ChannelSender(const ChannelSender&) = delete;
  ChannelSender& operator=(const ChannelSender&) = delete;
  ~ChannelSender() { close(); }

  // False when the receiver is gone; the item is then dropped.
  bool send(T item) {
    if (!state_) return false;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      state_->queue.push_back(std::move(item));
    }
    state_->ready.notify_one();
    return true;
  }

 private:
  void close() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->sender_alive = false;
    }
    state_->ready.notify_all();
    state_.reset();
  }

  std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
class ChannelReceiver {
 public:
  explicit ChannelReceiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
  ChannelReceiver(ChannelReceiver&&) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ChannelReceiver(const ChannelReceiver&) = delete;
  ChannelReceiver& operator=(const ChannelReceiver&) = delete;
  ~ChannelReceiver() { close(); }

  // The oldest queued item without waiting: Empty or Closed when there is none.
  Result<T, ChannelError> try_receive() {
    if (!state_) return ChannelError::Closed;
    std::lock_guard lock(state_->mutex);
    return take_locked(ChannelError::Empty);
  }

  // Waits until an item is queued or the sender is gone: Closed then.
  Result<T, ChannelError> receive() {
    if (!state_) return ChannelError::Closed;
    std::unique_lock lock(state_->mutex);
    state_->ready.wait(lock, [&] { return !state_->queue.empty() || !state_->sender_alive; });
    return take_locked(ChannelError::Closed);
  }

  // Waits at most `timeout`: Timeout when nothing came, Closed when nothing ever will.
  template <typename Rep, typename Period>
  Result<T, ChannelError> receive_for(std::chrono::duration<Rep, Period> timeout) {
    if (!state_) return ChannelError::Closed;
    std::unique_lock lock(state_->mutex);
    state_->ready.wait_for(lock, timeout,
                           [&] { return !state_->queue.empty() || !state_->sender_alive; });
    return take_locked(ChannelError::Timeout);
  }

 private:
  // Caller holds the lock.
  Result<T, ChannelError> take_locked(ChannelError when_empty) {
    if (!state_->queue.empty()) {
      T item = std::move(state_->queue.front());
      state_->queue.pop_front();
      return item;
    }
    return state_->sender_alive ? when_empty : ChannelError::Closed;
  }

  void close() {
    if (!state_) return;
    std::deque<T> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      dropped.swap(state_->queue);  // freed outside the lock
    }
    state_.reset();
  }

  std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
struct Channel {
  ChannelSender<T> sender;
  ChannelReceiver<T> receiver;
};

template <typename T>
Channel<T> make_channel() {
  auto state = std::make_shared<channel_detail::State<T>>();
  return Channel<T>{ChannelSender<T>(state), ChannelReceiver<T>(std::move(state))};
}

}  // namespace quillory
