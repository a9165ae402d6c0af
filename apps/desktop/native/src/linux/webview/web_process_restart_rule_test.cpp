/*
 * Checks the reload rule against timelines of ends, and checks the exact text of the
 * standard-error line.
 */
#include "linux/webview/web_process_restart_rule.h"

#include <vector>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using namespace std::chrono_literals;
using Clock = WebProcessRestarts::Clock;

struct Case {
  const char* name;
  std::vector<std::chrono::seconds> ends;  // since the first end
  std::vector<AfterWebProcessEnd> expected;
};

// Each case gets a fresh WebProcessRestarts. For example, ends at 0, 30, 50 and 61 s give R, A, A,
// R: only the reload at 0 s sets the mark, and 61 − 0 is not less than 60.
TEST(WebProcessRestartsTest, ReloadsAtMostOncePerMinuteAndAsksInBetween) {
  constexpr auto R = AfterWebProcessEnd::Reload;
  constexpr auto A = AfterWebProcessEnd::Ask;
  const Case cases[] = {
      {"a single end", {0s}, {R}},
      {"a second end within the minute", {0s, 10s}, {R, A}},
      {"a second end just before the minute", {0s, 59s}, {R, A}},
      {"a second end a minute later", {0s, 60s}, {R, R}},
      {"ends after asking count from the last reload", {0s, 30s, 50s, 61s}, {R, A, A, R}},
      {"a new minute after the second reload", {0s, 70s, 100s, 131s}, {R, R, A, R}},
  };
  const Clock::time_point start{};  // any start: the rule reads only differences
  for (const Case& c : cases) {
    WebProcessRestarts restarts;
    std::vector<AfterWebProcessEnd> seen;
    // Each time point is 1000 hours past the clock's zero plus the case's offset. A gap of exactly
    // 60 s reloads, because on_end asks only whether the gap is less than the spacing.
    for (std::chrono::seconds at : c.ends) seen.push_back(restarts.on_end(start + 1000h + at));
    EXPECT_EQ(seen, c.expected) << c.name;
  }
}

TEST(WebProcessRestartsTest, AnotherSpacingMovesTheBoundary) {
  const Clock::time_point start = Clock::time_point{} + 1000h;
  // With a ten-minute spacing, nine minutes after a reload still asks, and ten minutes reloads
  // again.
  WebProcessRestarts restarts(10min);
  EXPECT_EQ(restarts.on_end(start), AfterWebProcessEnd::Reload);
  EXPECT_EQ(restarts.on_end(start + 9min), AfterWebProcessEnd::Ask);
  EXPECT_EQ(restarts.on_end(start + 10min), AfterWebProcessEnd::Reload);
}

TEST(WebProcessRestartsTest, TheLineNamesTheReasonAndWhatFollows) {
  EXPECT_EQ(web_process_end_line(WebProcessEndReason::Crashed, AfterWebProcessEnd::Reload),
            "网页进程已结束：崩溃（crashed），页面重新加载");
  EXPECT_EQ(web_process_end_line(WebProcessEndReason::ExceededMemory, AfterWebProcessEnd::Ask),
            "网页进程已结束：超出内存上限（exceeded memory limit），一分钟内第二次，等待用户重新加载");
  EXPECT_EQ(web_process_end_line(WebProcessEndReason::Ended, AfterWebProcessEnd::Reload),
            "网页进程已结束：被结束（terminated），页面重新加载");
}

}  // namespace
}  // namespace quillory
