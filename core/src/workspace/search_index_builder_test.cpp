/*
 * Tests the index builder both on its own and through the workspace service. The service tests
 * install a Gate as the before_index_slice hook to hold the index thread. They compare the cache's
 * search_index table, read over a separate connection, with the rows search_index_row makes for
 * the expected records. The builder tests drive SearchIndexBuilder with recording writers and
 * quiet callbacks, and check slice bounds, the first flag, the quiet waits and closing.
 */
#include "workspace/search_index_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cache/search_row.h"
#include "cache/test_support.h"
#include "cache/workspace_cache.h"
#include "workspace/service_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;
using storage_test::ScratchRoot;

// Holds the index's thread before each slice until the test lets it go on.
class Gate {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    // The arrival is counted before blocking, so await_arrivals sees the thread standing at a
    // closed gate.
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void close() {
    std::lock_guard lock(mutex_);
    // There is no notify here: a thread that is already through goes on, and only later calls to
    // pass block.
    open_ = false;
  }
  // Waits until the thread stands at the gate (or went through) `count` times in all.
  void await_arrivals(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrived_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int arrived_ = 0;
};

// The search rows of a cache file, read through a connection of their own, by key.
std::string index_rows(const std::string& cache_file) {
  auto cache = open_cache_file(cache_file);
  EXPECT_TRUE(cache.ok());
  if (!cache.ok()) return "";
  // coalesce turns an empty table into "", which matches expected_rows of no records.
  return cache_test::query_text(
      *cache,
      "SELECT coalesce(group_concat(cache_key || '=' || content, ';'), '') FROM"
      " (SELECT cache_key, content FROM search_index ORDER BY cache_key)");
}

std::string expected_rows(const std::vector<EntityDocument>& records) {
  std::vector<SearchIndexRow> rows;
  for (const EntityDocument& record : records) rows.push_back(search_index_row(record));
  // Sorted by cache_key, as the query orders its rows, so the two strings can be compared.
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.cache_key < b.cache_key; });
  std::string out;
  for (const SearchIndexRow& row : rows) {
    if (!out.empty()) out += ";";
    out += row.cache_key + "=" + row.content;
  }
  return out;
}

class SearchIndexBuildTest : public ::testing::Test {
 protected:
  std::string cache_file() const { return data.at("cache/workspace-cache.sqlite3"); }
  void connect(const std::string& root) {
    Result<ConnectedWorkspace> connected = service->connect_workspace(root, cache_file());
    ASSERT_TRUE(connected.ok()) << connected.error().message;
  }

  TestWorkspace ws;
  ScratchRoot data;
  Gate gate;
  std::unique_ptr<WorkspaceService> service = std::make_unique<WorkspaceService>(
      nullptr, WorkspaceServiceOptions{.watch = false, .before_index_slice = [this] { gate.pass(); }});
};

TEST_F(SearchIndexBuildTest, ReadsAndWritesAnswerWhileTheIndexIsRebuiltAndItIsRightOnceDone) {
  EntityDocument ada = record(EntityType::Person, kAda, "Ada");
  json::sorted_insert(ada.fields, "phone", json::Value("123"));
  ada.body = "Long notes about Ada.\n";
  ws.put(ada);
  // The gate is open for the first connect, so its build runs straight through.
  gate.open();
  connect(ws.path());
  ASSERT_TRUE(service->await_search_index().ok());
  ASSERT_EQ(index_rows(cache_file()), expected_rows({ada}));

  // The next start finds one more record; its index is held before its first slice.
  const EntityDocument tag = record(EntityType::Tag, kTag, "friends");
  ws.put(tag);
  gate.close();
  connect(ws.path());
  // The count is cumulative: the first build passed once, so 2 means the second build now stands
  // before its first slice.
  gate.await_arrivals(2);
  // This runs on another thread because await_search_index blocks until the held build ends.
  auto waiting = std::async(std::launch::async, [&] { return service->await_search_index(); });

  Result<WorkspaceSnapshot> seen = service->load_workspace_snapshot();
  ASSERT_TRUE(seen.ok()) << seen.error().message;
  EXPECT_EQ(record_keys(*seen), (std::vector<std::string>{"person/" + std::string(kAda),
                                                          "tag/" + std::string(kTag)}));
  Result<WorkspaceWriteResult> written =
      service->apply_workspace_mutation(create_person(kBob, "Bob"));
  ASSERT_TRUE(written.ok()) << written.error().message;
  // The write is applied directly rather than queued, even while the index thread is held.
  EXPECT_FALSE(written->is_queued());
  EXPECT_TRUE(service->list_pending_operations().ok());
  // Whoever needs the index whole is still waiting, and the index is the one before.
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // The second build has not yet written its first slice, so the table still holds the first
  // build's rows.
  EXPECT_EQ(index_rows(cache_file()), expected_rows({ada}));

  gate.open();
  Status built = waiting.get();
  ASSERT_TRUE(built.ok()) << built.error().message;
  // What the connect scanned: the record written since waits for the next start.
  EXPECT_EQ(index_rows(cache_file()), expected_rows({ada, tag}));
}

TEST_F(SearchIndexBuildTest, AnotherConnectGivesUpTheBuildUnderWayAndWritesItsOwn) {
  for (int i = 0; i < 3; ++i) {
    // Three ids that differ only in their last digit.
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950" + std::to_string(i);
    ws.put(EntityType::Person, id, "Person " + std::to_string(i));
  }
  TestWorkspace other(kWorkspaceB);
  const EntityDocument acme = record(EntityType::Organization, kAcme, "Acme");
  other.put(acme);
  // This folder has the same workspace id as other but holds no records.
  TestWorkspace empty(kWorkspaceB);

  connect(ws.path());
  gate.await_arrivals(1);
  // Replaced twice while the first build stands before its first slice.
  connect(other.path());
  connect(empty.path());
  connect(other.path());
  // The test expects the replaced builds to be given up, so only the last connect's rows are
  // written.
  gate.open();
  Status built = service->await_search_index();
  ASSERT_TRUE(built.ok()) << built.error().message;
  EXPECT_EQ(index_rows(cache_file()), expected_rows({acme}));

  // A workspace without records leaves an empty index, not the last one's rows.
  connect(empty.path());
  ASSERT_TRUE(service->await_search_index().ok());
  // The build with no records writes its empty first slice, and that removes acme's rows.
  EXPECT_EQ(index_rows(cache_file()), "");
}

TEST_F(SearchIndexBuildTest, AFailedRebuildIsAnsweredToWhoeverWaitsAndReadsGoOn) {
  ws.put(EntityType::Person, kAda, "Ada");
  {
    auto cache = open_cache_file(cache_file());
    ASSERT_TRUE(cache.ok());
    // The trigger is stored in the cache file, so every insert into search_index that the build
    // makes is aborted.
    ASSERT_TRUE(cache->connection()
                    .exec("CREATE TRIGGER refuse BEFORE INSERT ON search_index"
                          " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;")
                    .ok());
  }
  gate.open();
  connect(ws.path());
  Status built = service->await_search_index();
  ASSERT_FALSE(built.ok());
  // The failure reaches the waiter from the writer's Result, not from run's catch, so it carries
  // the cache's message and not kIndexFailurePrefix.
  EXPECT_EQ(built.error(),
            CommandError(ErrorCode::Internal, "缓存数据库操作失败：refused by test", false));
  Result<WorkspaceSnapshot> seen = service->load_workspace_snapshot();
  ASSERT_TRUE(seen.ok()) << seen.error().message;
  // The failed index does not stop reads: the snapshot still has its one record.
  EXPECT_EQ(seen->documents.size(), 1u);
}

TEST_F(SearchIndexBuildTest, ClosingTheServiceStopsABuildUnderWay) {
  ws.put(EntityType::Person, kAda, "Ada");
  // The gate starts closed, so the build stops at it.
  connect(ws.path());
  gate.await_arrivals(1);
  // The service goes while its index's thread stands at the gate: closing waits for that
  // slice, and neither hangs nor writes into a cache that is gone.
  std::thread closing([&] { service.reset(); });
  gate.open();
  closing.join();
  EXPECT_EQ(service, nullptr);
}

TEST(SearchIndexBuilder, WritesEveryRecordInOrderOneSliceAtATime) {
  std::vector<DocumentRef> records;
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) {
    auto document = std::make_shared<EntityDocument>(
        record(EntityType::Person, "0f8fad5b-d9cb-469f-a165-70867728950" + std::to_string(i),
               "Person " + std::to_string(i)));
    expected.push_back(search_index_row(*document).cache_key);
    records.push_back(std::move(document));
  }
  std::vector<std::pair<bool, std::vector<std::string>>> slices;
  auto build = std::make_shared<SearchIndexBuild>();
  {
    // With slices of 2, five records are written as 2, 2 and 1.
    SearchIndexBuilder builder(2);
    ASSERT_TRUE(builder.start(
        std::move(records),
        [&](std::span<const SearchIndexRow> rows, bool first) -> Result<bool> {
          std::vector<std::string> keys;
          for (const SearchIndexRow& row : rows) keys.push_back(row.cache_key);
          slices.emplace_back(first, std::move(keys));
          return true;
        },
        build));
    // value() would throw on a given-up build. The scope then destroys the builder, which joins
    // the thread before slices is read.
    ASSERT_TRUE(build->wait().value().ok());
  }
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0], std::make_pair(true, std::vector<std::string>{expected[0], expected[1]}));
  EXPECT_EQ(slices[1], std::make_pair(false, std::vector<std::string>{expected[2], expected[3]}));
  EXPECT_EQ(slices[2], std::make_pair(false, std::vector<std::string>{expected[4]}));

  // No records: one empty first slice, which empties the index.
  slices.clear();
  auto none = std::make_shared<SearchIndexBuild>();
  SearchIndexBuilder builder(2);
  ASSERT_TRUE(builder.start(
      {},
      [&](std::span<const SearchIndexRow> rows, bool first) -> Result<bool> {
        // Only the row count is kept, as empty strings.
        slices.emplace_back(first, std::vector<std::string>(rows.size()));
        return true;
      },
      none));
  ASSERT_TRUE(none->wait().value().ok());
  ASSERT_EQ(slices.size(), 1u);
  EXPECT_EQ(slices[0], std::make_pair(true, std::vector<std::string>{}));
}

std::vector<DocumentRef> people(int count) {
  std::vector<DocumentRef> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(std::make_shared<EntityDocument>(
        record(EntityType::Person, "0f8fad5b-d9cb-469f-a165-70867728950" + std::to_string(i),
               "Person " + std::to_string(i))));
  }
  return records;
}

TEST(SearchIndexBuilder, EverySliceWaitsForAQuietMoment) {
  std::vector<std::string> events;
  int busy_answers = 3;
  auto build = std::make_shared<SearchIndexBuild>();
  SearchIndexBuilder builder(2);
  ASSERT_TRUE(builder.start(
      people(3),
      [&](std::span<const SearchIndexRow>, bool) -> Result<bool> {
        events.push_back("write");
        return true;
      },
      build,
      [&]() -> std::chrono::steady_clock::duration {
        if (busy_answers > 0) {
          --busy_answers;
          events.push_back("busy");
          return std::chrono::milliseconds(1);
        }
        events.push_back("quiet");
        return std::chrono::steady_clock::duration::zero();
      }));
  ASSERT_TRUE(build->wait().value().ok());
  // Three records in slices of 2 make two slices. The first is answered busy three times, then
  // quiet, then written. The second is quiet at once.
  EXPECT_EQ(events, (std::vector<std::string>{"busy", "busy", "busy", "quiet", "write", "quiet",
                                              "write"}));
}

TEST(SearchIndexBuilder, ClosingEndsTheWaitForAQuietMoment) {
  std::promise<void> asked;
  // told makes sure the promise is set once, even if the callback is asked again.
  std::atomic<bool> told{false};
  std::atomic<bool> written{false};
  auto build = std::make_shared<SearchIndexBuild>();
  {
    SearchIndexBuilder builder;
    ASSERT_TRUE(builder.start(
        people(1),
        [&](std::span<const SearchIndexRow>, bool) -> Result<bool> {
          written = true;
          return true;
        },
        build,
        [&]() -> std::chrono::steady_clock::duration {
          if (!told.exchange(true)) asked.set_value();
          // Since the answer is an hour, only closing (or the patience) ends the wait.
          return std::chrono::hours(1);
        }));
    // Once the thread is in its quiet wait, leaving the scope destroys the builder.
    asked.get_future().wait();
  }
  // The build was given up with no outcome, and its writer never ran.
  EXPECT_FALSE(build->wait().has_value());
  EXPECT_FALSE(written);
}

}  // namespace
}  // namespace quillory
