#pragma once

// What the workspace command tests share: a scratch area with a configuration folder, a
// cache database and workspace folders; an application state that reaches them through a
// file system that can be told to fail; and a page that records the events it is sent.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/workspace/workspace_selection.h"
#include "json/writer.h"
#include "state/app_state.h"
#include "storage/fault_file_system.h"
#include "workspace/service_test_support.h"

namespace quillory::workspace_command_test {

inline constexpr std::string_view kDevice = "9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11";

// The page: every event as "name payload" (compact JSON), in the order they came.
class RecordingEvents final : public PageEvents {
 public:
  void emit(std::string_view event, const json::Value& payload) override {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::string(event) + " " + json::to_compact(payload));
    }
    changed_.notify_all();
  }

  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

  // Waits until the events satisfy `done`; false when they never did within `patience`
  // (a minute by default, which only a broken listener exceeds).
  bool wait_until(const std::function<bool(const std::vector<std::string>&)>& done,
                  std::chrono::milliseconds patience = std::chrono::minutes(1)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return done(events_); });
  }
  // Waits for an event that starts with `prefix`.
  bool wait_for(std::string_view prefix,
                std::chrono::milliseconds patience = std::chrono::minutes(1)) {
    return wait_until(
        [&](const std::vector<std::string>& events) {
          for (const std::string& event : events) {
            if (event.rfind(prefix, 0) == 0) return true;
          }
          return false;
        },
        patience);
  }
  // A watcher takes its first look on its own thread, so a change made right after a
  // connect may already be part of that look: changes the file again until the page hears
  // of it.
  bool change_until_heard(const std::function<void(int round)>& change, std::string_view prefix) {
    for (int round = 0; round < 600; ++round) {
      change(round);
      if (wait_for(prefix, std::chrono::milliseconds(100))) return true;
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

class ShellTest : public ::testing::Test {
 protected:
  explicit ShellTest(WorkspaceServiceOptions options = WorkspaceServiceOptions{false})
      : state(std::string(kDevice), fs, options) {
    scratch.make_dirs("config");
    scratch.make_dirs("data");
    state.set_cache_db_path(scratch.at("data/workspace-cache.sqlite3"));
    state.set_page_events(page);
  }

  // A workspace folder with a manifest, under the scratch area.
  std::string make_workspace(const std::string& relative,
                             std::string_view workspace_id = service_test::kWorkspaceA) {
    scratch.write(relative + "/quillory.workspace.json", service_test::manifest_text(workspace_id));
    return scratch.at(relative);
  }

  // Loads the (absent) selection file, so that saves have a place to go.
  void know_selection_file() {
    ASSERT_TRUE(load_workspace_selection(state, selection_file()).ok());
  }
  std::string selection_file() const { return scratch.at("config/workspace-selection.json"); }

  storage_test::ScratchRoot scratch;
  // The process-wide real file system: watcher threads may outlive the test by one beat.
  FileSystem& real = default_file_system();
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(real);
  std::shared_ptr<RecordingEvents> page = std::make_shared<RecordingEvents>();
  AppState state;
};

}  // namespace quillory::workspace_command_test
