#include "linux/threads/command_runner.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Stands in for the window's thread: answers wait here until the test runs them.
class FakeMainThread {
 public:
  MainThreadPoster poster() {
    // The poster captures `this`, so FakeMainThread must outlive every runner posting through it.
    // Each test declares it before the runner, so the runner's workers are joined first.
    return [this](std::function<void()> task) {
      {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
      }
      wake_.notify_all();
    };
  }
  void run_one() {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // Blocks until a task is queued, so a test that calls run_one more often than answers are
      // posted hangs instead of failing. The task itself runs outside the lock, so it may post
      // again.
      wake_.wait(lock, [this] { return !tasks_.empty(); });
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

TEST(CommandRunnerTest, AnswersOnTheWindowThreadInArrivalOrder) {
  FakeMainThread main;
  std::vector<std::thread::id> handler_threads;
  CommandRunner runner(
      [&](Invocation call, const BackgroundRunner&) {
        // Written on the commands worker and read only after all three answers have run on this
        // thread.
        handler_threads.push_back(std::this_thread::get_id());
        call.respond(InvokeAnswer::resolved("\"" + call.name + "\""));
        return true;
      },
      main.poster());
  std::vector<std::string> answers;
  std::vector<std::thread::id> answer_threads;
  for (const char* name : {"list_persons", "get_person", "list_tags"}) {
    runner.submit(name, json::Value(json::Object{}), [&](InvokeAnswer a) {
      answers.push_back(a.json);
      answer_threads.push_back(std::this_thread::get_id());
    });
  }
  for (int i = 0; i < 3; ++i) main.run_one();
  EXPECT_EQ(answers, (std::vector<std::string>{"\"list_persons\"", "\"get_person\"", "\"list_tags\""}));
  for (auto id : answer_threads) EXPECT_EQ(id, std::this_thread::get_id());
  // The handler ran on a thread other than the one that received the answers.
  for (auto id : handler_threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(CommandRunnerTest, AnUnknownNameIsNotFound) {
  FakeMainThread main;
  // Returning false means the handler did not take the call, so the answer comes from the runner's
  // own not-found path.
  CommandRunner runner([](Invocation, const BackgroundRunner&) { return false; }, main.poster());
  InvokeAnswer answer;
  runner.submit("nope", json::Value(json::Object{}), [&](InvokeAnswer a) { answer = std::move(a); });
  main.run_one();
  // The not-found answer is a rejection whose json is the quoted message text.
  EXPECT_FALSE(answer.is_resolved());
  EXPECT_EQ(answer.json, "\"Command nope not found\"");
}

TEST(CommandRunnerTest, TheRealDispatcherRefusesNamesThatAreNoCommand) {
  FakeMainThread main;
  // With no definitions in the table, every name is unknown to the dispatcher.
  const CommandTable table(std::vector<CommandDefinition>{});
  CommandRunner runner(dispatcher_handler(table, nullptr), main.poster());
  InvokeAnswer answer;
  runner.submit("x", json::Value(json::Object{}), [&](InvokeAnswer a) { answer = std::move(a); });
  main.run_one();
  EXPECT_EQ(answer.json, "\"Command x not found\"");
}

TEST(CommandRunnerTest, ASlowActivationHoldsUpNeitherOtherCommandsNorTheWindow) {
  FakeMainThread main;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread::id command_thread, activation_thread;
  CommandRunner runner(
      [&](Invocation call, const BackgroundRunner& background) {
        if (call.name == "open_workspace") {
          // The call is copied into the task, so the task can answer after the handler has
          // returned true. The answer then comes from the activation thread once `released` is
          // set.
          background([call, released, &activation_thread] {
            activation_thread = std::this_thread::get_id();
            released.wait();
            call.respond(InvokeAnswer::resolved("\"opened\""));
          });
          return true;
        }
        command_thread = std::this_thread::get_id();
        call.respond(InvokeAnswer::resolved("\"status\""));
        return true;
      },
      main.poster());
  std::vector<std::string> answers;
  const auto record = [&](InvokeAnswer a) { answers.push_back(a.json); };
  runner.submit("open_workspace", json::Value(json::Object{}), record);
  runner.submit("get_workspace_status", json::Value(json::Object{}), record);
  // Only the status answer can exist yet, because the activation is still waiting on `released`.
  // This shows that the second command was not held behind the first.
  main.run_one();
  EXPECT_EQ(answers, std::vector<std::string>{"\"status\""});
  // Releasing the activation lets its answer reach the queue; the following run_one waits for it.
  release.set_value();
  main.run_one();
  EXPECT_EQ(answers, (std::vector<std::string>{"\"status\"", "\"opened\""}));
  // The two calls ran on different workers.
  EXPECT_NE(command_thread, activation_thread);
}

}  // namespace
}  // namespace quillory
