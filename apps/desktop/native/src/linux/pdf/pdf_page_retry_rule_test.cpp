#include "linux/pdf/pdf_page_retry_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace quillory {
namespace {

using namespace std::chrono_literals;
using Stop = ChildFailure::Stop;

TEST(PdfPageRetryRuleTest, DrawsAgainOnlyWhatSharingMayHaveCaused) {
  struct Case {
    std::string name;
    PdfPageRun run;
    bool again;
  };
  const Case cases[] = {
      // Two heavy pages on one core: each had half of it, and the wall clock ran out first.
      {"heavy, beside another all along, stopped by the wall clock", {Stop::WallClock, 7'400ms, 15'000ms, 15'000ms}, true},
      // On a core of its own beside another, a page that had its whole core was still
      // charged more than the limit (a busy moment of the machine under both).
      {"heavy, beside another, stopped by the CPU limit", {Stop::Cpu, 10'000ms, 10'400ms, 10'400ms}, true},
      {"heavy, beside another for a third of its time", {Stop::WallClock, 10'000ms, 15'000ms, 5'000ms}, true},
      {"beside another for exactly a quarter of its time", {Stop::Cpu, 10'000ms, 12'000ms, 3'000ms}, true},
      // Not sharing's doing.
      {"beside another for under a quarter of its time", {Stop::Cpu, 10'000ms, 12'000ms, 2'999ms}, false},
      {"alone, stopped by the CPU limit", {Stop::Cpu, 10'000ms, 10'100ms, 0ms}, false},
      {"alone, stopped by the wall clock", {Stop::WallClock, 9'000ms, 15'000ms, 0ms}, false},
      {"waited beside another, on the CPU hardly at all", {Stop::WallClock, 40ms, 15'000ms, 15'000ms}, false},
      // Beside another all along it could have had half of the wall clock: 7.5 s of 15 s.
      {"on the CPU for half of what it could have had", {Stop::WallClock, 3'750ms, 15'000ms, 15'000ms}, false},
      {"on the CPU for just over half of it", {Stop::WallClock, 3'751ms, 15'000ms, 15'000ms}, true},
      // Alone for half of its time and beside another for the rest: it could have had 11.25 s.
      {"on the CPU for under half of what it could have had", {Stop::WallClock, 5'000ms, 15'000ms, 7'500ms}, false},
      {"a crash beside another", {Stop::Crash, 9'000ms, 9'500ms, 9'500ms}, false},
      {"out of memory beside another", {Stop::Memory, 9'000ms, 9'500ms, 9'500ms}, false},
      {"more output than the cap beside another", {Stop::Output, 9'000ms, 9'500ms, 9'500ms}, false},
      {"an error exit beside another", {Stop::None, 9'000ms, 9'500ms, 9'500ms}, false},
      // What the caller measured beside it cannot be more than the run's own time.
      {"beside it for longer than it ran", {Stop::WallClock, 7'000ms, 15'000ms, 16'000ms}, true},
      {"no time at all", {Stop::WallClock, 0ms, 0ms, 0ms}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawn_again_after(c.run), c.again) << c.name;
  }
}

}  // namespace
}  // namespace quillory
