/*
 * Tests https_get against a loopback HTTPS server. Each path's answer comes from answer_for, and
 * the fixture's requests trust only the server's own certificate. Seen counts the observer's
 * calls, so each case checks the announced size, that started ran exactly once, and the total
 * bytes reported. A separate test uses a listener that never answers to trigger the timeout.
 */
#include "updater/https_fetch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "updater/testing/loopback_https_server.h"

namespace quillory {
namespace {

using testing::LoopbackHttpsServer;

// 70000 bytes is well over the 1000-byte cap used below, and as 7000-byte chunks it makes ten
// pieces.
const std::string kBody(70000, 'q');

// Unknown paths get a 500, so a mistyped path fails instead of passing unnoticed.
std::string answer_for(const std::string& path, const LoopbackHttpsServer* self) {
  if (path == "/sized") return testing::http_answer(kBody);
  if (path == "/chunked") return testing::chunked_answer(kBody, 7000);
  if (path == "/empty") return testing::http_answer("");
  if (path == "/missing") return testing::http_answer("nothing here", "404 Not Found");
  if (path == "/to-https") return testing::redirect_answer(self->url("/sized"));
  if (path == "/to-http") {
    return testing::redirect_answer("http://127.0.0.1:" + std::to_string(self->port()) + "/sized");
  }
  return testing::http_answer("unexpected", "500 Internal Server Error");
}

class HttpsFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler reaches server_ only when a request arrives, by which time emplace has finished.
    server_.emplace(folder_.path(), [this](const std::string& path) { return answer_for(path, &*server_); });
    ASSERT_TRUE(server_->running()) << "the loopback server needs the openssl program";
  }

  // A 1 MiB cap is well above kBody's 70000 bytes, and ten seconds leaves room for the redirect
  // case.
  HttpsRequest request(std::string_view path) const {
    HttpsRequest request;
    request.url = server_->url(path);
    request.timeout_ms = 10000;
    request.max_bytes = 1 << 20;
    request.ca_file = server_->certificate();
    return request;
  }

  testing::TempFolder folder_;
  std::optional<LoopbackHttpsServer> server_;
};

// The observer's lambdas capture this, so a Seen must outlive the https_get call that uses its
// observer.
struct Seen {
  int started = 0;
  std::optional<uint64_t> announced;
  uint64_t received = 0;
  FetchObserver observer() {
    return {[this](std::optional<uint64_t> length) { ++started; announced = length; },
            [this](uint64_t length) { received += length; }};
  }
};

TEST_F(HttpsFetchTest, ReportsTheAnnouncedSizeOrNoneForAChunkedBody) {
  const struct {
    const char* path;
    std::optional<uint64_t> announced;
    // /empty still expects started once, with 0 announced; that call comes from https_get after
    // the transfer, since no chunk ever arrives.
    size_t size;
  } cases[] = {{"/sized", kBody.size(), kBody.size()},
               {"/chunked", std::nullopt, kBody.size()},
               {"/empty", 0, 0},
               {"/to-https", kBody.size(), kBody.size()}};
  for (const auto& c : cases) {
    Seen seen;
    auto body = https_get(request(c.path), seen.observer());
    ASSERT_TRUE(body.ok()) << c.path << ": " << body.error();
    EXPECT_EQ(body->bytes.size(), c.size) << c.path;
    EXPECT_EQ(seen.started, 1) << c.path;
    EXPECT_EQ(seen.announced, c.announced) << c.path;
    EXPECT_EQ(seen.received, c.size) << c.path;
  }
}

TEST_F(HttpsFetchTest, RefusesWhatItMustNotTake) {
  HttpsRequest small_cap = request("/sized");
  small_cap.max_bytes = 1000;
  HttpsRequest small_cap_chunked = request("/chunked");
  small_cap_chunked.max_bytes = 1000;
  HttpsRequest untrusted = request("/sized");
  // With no ca_file, curl checks against the system store, which does not know the server's
  // certificate. The reason is left open because curl's wording for it can vary.
  untrusted.ca_file.clear();
  HttpsRequest plain = request("/sized");
  plain.url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/sized";

  const struct {
    const char* label;
    HttpsRequest request;
    std::string reason;  // empty: any reason
  } cases[] = {
      {"redirect to plain http", request("/to-http"), "只允许 HTTPS 地址"},
      {"plain http address", plain, "只允许 HTTPS 地址"},
      {"announced size over the cap", small_cap, "内容超过上限 1000 字节"},
      {"chunked body over the cap", small_cap_chunked, "内容超过上限 1000 字节"},
      {"error status", request("/missing"), "服务器答复 HTTP 404"},
      {"certificate nobody vouches for", untrusted, ""},
  };
  for (const auto& c : cases) {
    Seen seen;
    auto body = https_get(c.request, seen.observer());
    ASSERT_FALSE(body.ok()) << c.label;
    if (!c.reason.empty()) {
      EXPECT_EQ(body.error(), c.reason) << c.label;
    }
    // A refused chunk is never reported, and a size announced over the cap stops the transfer
    // before any body, so the observer never sees more than the cap.
    EXPECT_LE(seen.received, 1000u) << c.label;
  }
}

TEST(HttpsFetch, GivesUpOnAHostThatNeverAnswers) {
  testing::SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  HttpsRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/latest.json";
  // The listener never answers, so the whole 300 ms limit runs out, and the message carries that
  // same number.
  request.timeout_ms = 300;
  auto body = https_get(request);
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error(), "请求超时（300 毫秒）");
}

}  // namespace
}  // namespace quillory
