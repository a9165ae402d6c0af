#include "linux/pdf/pdf_page_retry_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace quillory {
namespace {

using namespace std::chrono_literals;
using Stop = ChildFailure::Stop;

// The CPUs column: how many CPUs the helpers could use (their affinity, their quota).
TEST(PdfPageRetryRuleTest, DrawsAgainOnlyWhatSharingMayHaveCaused) {
  struct Case {
    std::string name;
    PdfPageRun run;
    bool again;
  };
  const Case cases[] = {
      // Two heavy pages on one core: each had half of it, and the wall clock ran out first.
      {"heavy, beside another all along, stopped by the wall clock", {Stop::WallClock, 7'400ms, 15'000ms, 15'000ms, 1},
       true},
      // On a core of its own beside another, a page that had its whole core was still
      // charged more than the limit (a busy moment of the machine under both).
      {"heavy, beside another, stopped by the CPU limit", {Stop::Cpu, 10'000ms, 10'400ms, 10'400ms, 1}, true},
      {"the same on two CPUs", {Stop::Cpu, 10'000ms, 10'400ms, 10'400ms, 2}, true},
      {"heavy, beside another for a third of its time", {Stop::WallClock, 10'000ms, 15'000ms, 5'000ms, 1}, true},
      {"beside another for exactly a quarter of its time", {Stop::Cpu, 10'000ms, 12'000ms, 3'000ms, 1}, true},
      // Not sharing's doing.
      {"beside another for under a quarter of its time", {Stop::Cpu, 10'000ms, 12'000ms, 2'999ms, 1}, false},
      {"alone, stopped by the CPU limit", {Stop::Cpu, 10'000ms, 10'100ms, 0ms, 1}, false},
      {"alone, stopped by the wall clock", {Stop::WallClock, 9'000ms, 15'000ms, 0ms, 1}, false},
      {"waited beside another, on the CPU hardly at all", {Stop::WallClock, 40ms, 15'000ms, 15'000ms, 1}, false},
      // Beside another all along it could have had half of the wall clock: 7.5 s of 15 s.
      {"on the CPU for half of what it could have had", {Stop::WallClock, 3'750ms, 15'000ms, 15'000ms, 1}, false},
      {"on the CPU for just over half of it", {Stop::WallClock, 3'751ms, 15'000ms, 15'000ms, 1}, true},
      // Alone for half of its time and beside another for the rest: it could have had 11.25 s.
      {"on the CPU for under half of what it could have had", {Stop::WallClock, 5'000ms, 15'000ms, 7'500ms, 1}, false},
      // On two CPUs each of two helpers could have had one of its own all along: 15 s.
      {"on the CPU 45 % of its time beside another, on one CPU", {Stop::WallClock, 6'750ms, 15'000ms, 15'000ms, 1},
       true},
      {"on the CPU 45 % of its time beside another, on two CPUs", {Stop::WallClock, 6'750ms, 15'000ms, 15'000ms, 2},
       false},
      {"on the CPU for half of its time beside another, on two CPUs", {Stop::WallClock, 7'500ms, 15'000ms, 15'000ms, 2},
       false},
      {"on the CPU for just over half of it, on two CPUs", {Stop::WallClock, 7'501ms, 15'000ms, 15'000ms, 2}, true},
      {"on the CPU for half of its time beside another, on eight CPUs", {Stop::WallClock, 7'500ms, 15'000ms, 15'000ms, 8},
       false},
      // A quota of a CPU and a half: three quarters of one each while beside another, 11.25 s.
      {"on the CPU for half of what a quota of 1.5 CPUs gave it", {Stop::WallClock, 5'625ms, 15'000ms, 15'000ms, 1.5},
       false},
      {"on the CPU for just over half of it, a quota of 1.5 CPUs", {Stop::WallClock, 5'626ms, 15'000ms, 15'000ms, 1.5},
       true},
      // A quota of half a CPU: a quarter of one each while beside another, 3.75 s.
      {"on the CPU for just over half of what a quota of half a CPU gave it",
       {Stop::WallClock, 1'876ms, 15'000ms, 15'000ms, 0.5}, true},
      {"a quota of half a CPU, beside another for a quarter of its time", {Stop::Cpu, 3'800ms, 15'000ms, 3'750ms, 0.5}, true},
      {"CPUs not known count as one", {Stop::WallClock, 3'751ms, 15'000ms, 15'000ms, 0}, true},
      {"a crash beside another", {Stop::Crash, 9'000ms, 9'500ms, 9'500ms, 1}, false},
      {"out of memory beside another", {Stop::Memory, 9'000ms, 9'500ms, 9'500ms, 1}, false},
      {"more output than the cap beside another", {Stop::Output, 9'000ms, 9'500ms, 9'500ms, 1}, false},
      {"an error exit beside another", {Stop::None, 9'000ms, 9'500ms, 9'500ms, 1}, false},
      // What the caller measured beside it cannot be more than the run's own time.
      {"beside it for longer than it ran", {Stop::WallClock, 7'000ms, 15'000ms, 16'000ms, 1}, true},
      {"no time at all", {Stop::WallClock, 0ms, 0ms, 0ms, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawn_again_after(c.run), c.again) << c.name;
  }
}

}  // namespace
}  // namespace quillory
