/*
 * Runs UpdateOperations end to end on a loopback update fixture. The fixture serves a signed
 * package locally, a feed offers 1.1.0 to a running 1.0.0, and a program file whose text shows
 * whether an install happened. The tests cover the answer shapes and the progress event stream.
 * They also cover how handles are kept and released across download, install and close, and the
 * exact reasons given for bad arguments.
 */
#include "updater/update_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "updater/testing/loopback_update_host.h"

namespace quillory {
namespace {

using testing::package_bytes;
using testing::read_file;

// Assumes the literal is valid JSON.
json::Value args(std::string_view text) { return json::parse_json_value(text).value(); }

// Reads a JSON number back from its text, the form in which handle numbers are written.
uint64_t number(const json::Value& value) { return std::stoull(value.number_text()); }

class UpdateOperationsTest : public testing::LoopbackUpdateTest {
 protected:
  // The Updater and the operations are built only after the base SetUp, because they need its
  // settings; std::optional allows that late construction.
  void SetUp() override {
    LoopbackUpdateTest::SetUp();
    if (HasFatalFailure()) return;
    // The feed points at "/package" and carries a signature made with key_ in the non-legacy
    // format.
    serve("/package", package_bytes());
    set_feed("1.1.0", "/package", sign(key_, false));
    updater_.emplace(settings());
    operations_.emplace(*updater_);
  }

  // Checks and answers the offered update's rid.
  uint64_t offered() {
    auto answer = operations_->check(args(R"({"timeout": 10000})"));
    EXPECT_TRUE(answer.ok() && answer->is_object()) << (answer.ok() ? "" : answer.error());
    // Answers 0, a number no handle ever gets, when the check fails or offers nothing, so later
    // calls fail instead of reading a missing member.
    return answer.ok() && answer->is_object() ? number(*answer->find("rid")) : 0;
  }

  UpdateOperations::Emit recorder() {
    return [this](const json::Value& payload) { events_.push_back(payload); };
  }

  std::optional<Updater> updater_;
  std::optional<UpdateOperations> operations_;
  std::vector<json::Value> events_;
};

TEST_F(UpdateOperationsTest, ACheckAnswersTheOfferAsThePageReadsIt) {
  auto answer = operations_->check(args("{}"));
  ASSERT_TRUE(answer.ok()) << answer.error();
  // This is the first handle, and the counter starts at 1.
  EXPECT_EQ(json::to_compact(*answer),
            R"({"rid":1,"currentVersion":"1.0.0","version":"1.1.0","date":"2025-03-01T08:00:00Z","body":"修复"})");

  set_feed("1.0.0", "/package", sign(key_, false));
  answer = operations_->check(args("{}"));
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_TRUE(answer->is_null());
  // The one handle left is the offer from the first check; the null answer added nothing.
  EXPECT_EQ(operations_->handles().size(), 1u) << "nothing is held for a check that offers nothing";
}

TEST_F(UpdateOperationsTest, DownloadsOnItsChannelThenInstalls) {
  const uint64_t rid = offered();
  auto package = operations_->download(args(R"({"rid": )" + std::to_string(rid) + R"(, "channel": 7})"),
                                       recorder());
  ASSERT_TRUE(package.ok()) << package.error();
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(json::to_compact(events_.front()),
            R"({"channel":7,"data":{"contentLength":)" + std::to_string(package_bytes().size()) +
                R"(},"event":"Started"})");
  EXPECT_EQ(json::to_compact(events_.back()), R"({"channel":7,"event":"Finished"})");
  uint64_t received = 0;
  // Every event between Started and Finished must be Progress, and their chunk lengths must total
  // the package size.
  for (size_t i = 1; i + 1 < events_.size(); ++i) {
    EXPECT_EQ(events_[i].find("event")->as_string(), "Progress");
    received += number(*events_[i].find("data")->find("chunkLength"));
  }
  EXPECT_EQ(received, package_bytes().size());
  // A download on its own leaves the program file untouched.
  EXPECT_EQ(read_file(program()), "old program");

  const std::string install = R"({"rid": )" + std::to_string(rid) + R"(, "packageRid": )" +
                              std::to_string(number(*package)) + "}";
  auto installed = operations_->install(args(install));
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_TRUE(installed->is_null());
  EXPECT_EQ(read_file(program()), package_bytes());
  // The remaining handle is the update; install forgot the package, so repeating the same install
  // call fails.
  EXPECT_EQ(operations_->handles().size(), 1u) << "the update no longer holds its package";
  EXPECT_FALSE(operations_->install(args(install)).ok());
}

TEST_F(UpdateOperationsTest, AFailedInstallKeepsThePackageForAnotherTry) {
  UpdaterSettings blocked = settings();
  // Putting the executable path inside a regular file makes install fail, while check and download
  // still work.
  blocked.executable = program() / "quillory";  // a folder that is a regular file
  Updater updater(blocked);
  UpdateOperations operations(updater);
  auto check = operations.check(args("{}"));
  ASSERT_TRUE(check.ok()) << check.error();
  const std::string rid = std::to_string(number(*check->find("rid")));
  // A null Emit is accepted; the channel then reports nothing.
  auto package = operations.download(args(R"({"rid": )" + rid + R"(, "channel": 1})"), nullptr);
  ASSERT_TRUE(package.ok()) << package.error();
  const std::string install = R"({"rid": )" + rid + R"(, "packageRid": )" +
                              std::to_string(number(*package)) + "}";
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto installed = operations.install(args(install));
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().rfind("无法安装更新：", 0), 0u) << installed.error();
    // Two handles remain after each failure, the update and its package, ready for another
    // attempt.
    EXPECT_EQ(operations.handles().size(), 2u);
  }
  EXPECT_EQ(read_file(program()), "old program");
}

TEST_F(UpdateOperationsTest, AReleaseDuringADownloadWaitsForTheDownloadToEnd) {
  const uint64_t rid = offered();
  const std::string rid_args = R"({"rid": )" + std::to_string(rid) + "}";
  bool released = false;
  auto package = operations_->download(
      args(R"({"rid": )" + std::to_string(rid) + R"(, "channel": 2})"),
      [&](const json::Value& payload) {
        // Closing the update on Started, while the download is still running, frees its number at
        // once. The download keeps its own reference and still runs to Finished.
        if (payload.find("event")->as_string() == "Started") released = operations_->close(args(rid_args)).ok();
        events_.push_back(payload);
      });
  EXPECT_TRUE(released);
  EXPECT_EQ(json::to_compact(events_.back()), R"({"channel":2,"event":"Finished"})")
      << "the download ran to its end";
  ASSERT_FALSE(package.ok());
  // add_package then refuses the package, so the download answers with the released-update reason
  // and leaves nothing in the table.
  EXPECT_EQ(package.error(), "更新资源 " + std::to_string(rid) + " 不存在或已释放");
  EXPECT_EQ(operations_->handles().size(), 0u) << "the package was not kept";
}

TEST_F(UpdateOperationsTest, ReleasingAnUpdateReleasesItsPackage) {
  const uint64_t rid = offered();
  auto package = operations_->download(args(R"({"rid": )" + std::to_string(rid) + R"(, "channel": 3})"),
                                       nullptr);
  ASSERT_TRUE(package.ok()) << package.error();
  // One handle for the update and one for its package.
  EXPECT_EQ(operations_->handles().size(), 2u);
  EXPECT_TRUE(operations_->close(args(R"({"rid": )" + std::to_string(rid) + "}")).ok());
  EXPECT_EQ(operations_->handles().size(), 0u);
  // Closing the update also removed its package, so the package's number now names nothing.
  auto again = operations_->close(args(R"({"rid": )" + std::to_string(number(*package)) + "}"));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "更新资源 " + std::to_string(number(*package)) + " 不存在或已释放");
}

TEST_F(UpdateOperationsTest, DownloadAndInstallInOneStep) {
  const uint64_t rid = offered();
  auto done = operations_->download_and_install(
      args(R"({"rid": )" + std::to_string(rid) + R"(, "channel": 4})"), recorder());
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(read_file(program()), package_bytes());
  EXPECT_EQ(json::to_compact(events_.back()), R"({"channel":4,"event":"Finished"})");
  // download_and_install never registers its package, so only the update's handle is left.
  EXPECT_EQ(operations_->handles().size(), 1u);
}

// Each case must fail with its exact reason. rid is checked before channel, and a well-formed rid
// that names nothing passes the argument checks but fails at lookup.
TEST_F(UpdateOperationsTest, RefusesMalformedArguments) {
  const struct {
    const char* args;
    const char* reason;
  } cases[] = {
      {R"({"channel": 1})", "invalid args `rid` for command `download`: command download missing required key rid"},
      {R"({"rid": "1", "channel": 1})", "invalid args `rid` for command `download`: expected a positive whole number"},
      {R"({"rid": 0, "channel": 1})", "invalid args `rid` for command `download`: expected a positive whole number"},
      {R"({"rid": 1.5, "channel": 1})", "invalid args `rid` for command `download`: expected a positive whole number"},
      {R"({"rid": 1})", "invalid args `channel` for command `download`: command download missing required key channel"},
      {R"({"rid": 1, "channel": 1, "timeout": 0})",
       "invalid args `timeout` for command `download`: expected a positive number of milliseconds"},
      {R"({"rid": 1, "channel": 1, "timeout": "soon"})",
       "invalid args `timeout` for command `download`: expected a positive number of milliseconds"},
      {R"({"rid": 99, "channel": 1})", "更新资源 99 不存在或已释放"},
  };
  for (const auto& c : cases) {
    auto answer = operations_->download(args(c.args), nullptr);
    ASSERT_FALSE(answer.ok()) << c.args;
    EXPECT_EQ(answer.error(), c.reason) << c.args;
  }
  // None of the refused calls reached install.
  EXPECT_EQ(read_file(program()), "old program");
}

}  // namespace
}  // namespace quillory
