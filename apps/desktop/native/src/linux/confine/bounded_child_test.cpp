#include "linux/confine/bounded_child.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace quillory {
namespace {

using namespace std::chrono_literals;

Result<std::string, ChildFailure> shell(const std::string& script, std::string_view input, const ChildLimits& limits) {
  return run_bounded_child("/bin/sh", {"-c", script}, input, limits);
}

TEST(BoundedChildTest, HandsTheInputOverAndTakesTheOutputBack) {
  const std::string input = std::string("%PDF-1.4\n") + std::string(1 << 20, '\0') + "end";
  auto copied = shell("cat", input, {});
  ASSERT_TRUE(copied.ok()) << copied.error().what;
  EXPECT_EQ(copied.value(), input);
  // Nothing but its three standard descriptors reaches the child, and it writes no core file.
  auto seen = shell("ls /proc/self/fd | sort | tr '\\n' ' '; ulimit -c", "", {});
  ASSERT_TRUE(seen.ok()) << seen.error().what;
  EXPECT_EQ(seen.value(), "0 1 2 3 0\n");  // 3: the listing's own descriptor
}

TEST(BoundedChildTest, TheKernelCapsCpuTimeAndAddressSpace) {
  ChildLimits limits;
  limits.cpu = 7s;
  limits.address_space_bytes = std::uint64_t{768} << 20;
  auto read = shell("grep -E '^Max (cpu time|address space)' /proc/self/limits | tr -s ' '", "", limits);
  ASSERT_TRUE(read.ok()) << read.error().what;
  EXPECT_EQ(read.value(),
            "Max cpu time 7 8 seconds \n"
            "Max address space 805306368 805306368 bytes \n");
}

TEST(BoundedChildTest, EndsAChildThatRunsTooLongOnTheWallClock) {
  ChildLimits limits;
  limits.wall = 300ms;
  const auto started = std::chrono::steady_clock::now();
  auto slept = shell("exec sleep 120", "", limits);
  ASSERT_FALSE(slept.ok());
  EXPECT_EQ(slept.error().what, "timed out");
  EXPECT_TRUE(slept.error().over_limit());
  EXPECT_EQ(slept.error().stop, ChildFailure::Stop::WallClock);
  // It waited: the run took its whole time, and the child hardly any CPU.
  EXPECT_GE(slept.error().usage.wall, limits.wall);
  EXPECT_LT(slept.error().usage.cpu, slept.error().usage.wall);
  // Ended by the limit, not by the child's own end: long before that, however busy the
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

TEST(BoundedChildTest, AStopEndsTheChildAtOnce) {
  // A child that writes now and then, and one that writes nothing, each stopped mid-run.
  for (const char* script : {"while :; do echo x; sleep 0.01; done", "exec sleep 30"}) {
    std::stop_source stop;
    std::thread stopper([&] {
      std::this_thread::sleep_for(200ms);
      stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    auto stopped = run_bounded_child("/bin/sh", {"-c", script}, "", {}, nullptr, stop.get_token());
    stopper.join();
    ASSERT_FALSE(stopped.ok()) << script;
    EXPECT_EQ(stopped.error().kind, ChildFailure::Kind::Cancelled) << script;
    EXPECT_FALSE(stopped.error().over_limit()) << script;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << script;
  }
}

TEST(BoundedChildTest, StopsReadingAtTheOutputCap) {
  ChildLimits limits;
  limits.max_output_bytes = 100'000;
  auto endless = shell("yes", "", limits);
  ASSERT_FALSE(endless.ok());
  EXPECT_EQ(endless.error().what, "output over the cap");
  EXPECT_TRUE(endless.error().over_limit());
  EXPECT_EQ(endless.error().stop, ChildFailure::Stop::Output);
  limits.max_output_bytes = 6;
  EXPECT_TRUE(shell("printf 123456", "", limits).ok());
}

// The kernel counts the CPU limit in time it samples at each tick, which on a busy machine runs
// ahead of the time the child is charged. A child its limit ends counts as ended by the limit,
// whichever of the limit's signals ends it; one that sends itself the limit's signal while it
// has used only part of its time has crashed. Where a child sends itself the signal, it does
// so at a share of its limit that it reads from its own charged time, the time a busy
// machine's sampling runs ahead of standing in for the short of it.
TEST(BoundedChildTest, TheCpuLimitEndsAChildAndItsSignalSentEarlierIsACrash) {
  using Stop = ChildFailure::Stop;
  ChildLimits limits;
  limits.cpu = 1s;
  limits.wall = 60s;
  const auto signals_itself_at = [](int percent) {
    return "want=$(( $(getconf CLK_TCK) * " + std::to_string(percent) +
           " / 100 )); while :; do read -r s < /proc/$$/stat; set -- ${s#*) }; "
           "[ $(( ${12} + ${13} )) -ge $want ] && kill -XCPU $$; done";
  };
  struct Case {
    std::string name;
    std::string script;
    std::string what;
    Stop stop;
  };
  const Case cases[] = {
      {"spins until the limit's signal ends it", "while :; do :; done", "killed by signal 24", Stop::Cpu},
      {"spins on through the limit's signal until the hard limit kills it", "trap '' XCPU; while :; do :; done",
       "killed by signal 9", Stop::Cpu},
      {"sends itself the signal once charged nearly all of its time", signals_itself_at(92), "killed by signal 24",
       Stop::Cpu},
      {"sends itself the signal at half of its time", signals_itself_at(50), "killed by signal 24", Stop::Crash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = shell(c.script, "", limits);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().what, c.what);
    EXPECT_TRUE(run.error().over_limit());
    EXPECT_EQ(run.error().stop, c.stop) << "charged " << run.error().usage.cpu.count() << " ms";
  }
}

// A crash ends the child as its limits do (by a signal), and counts with them; a child that
// gives up of its own accord is an ordinary failure. The CPU limit's own signals, sent by a
// child that has not used its CPU time, are a crash.
TEST(BoundedChildTest, ACrashOrAFailureIsAFailure) {
  using Kind = ChildFailure::Kind;
  using Stop = ChildFailure::Stop;
  struct Case {
    std::string script;
    std::string error;
    Kind kind;
    Stop stop;
  };
  for (const Case& c : {Case{"exit 3", "exit status 3", Kind::Exited, Stop::None},
                        Case{"kill -SEGV $$", "killed by signal 11", Kind::OverLimit, Stop::Crash},
                        Case{"kill -ABRT $$", "killed by signal 6", Kind::OverLimit, Stop::Crash},
                        Case{"kill -XCPU $$", "killed by signal 24", Kind::OverLimit, Stop::Crash},
                        Case{"kill -KILL $$", "killed by signal 9", Kind::OverLimit, Stop::Crash},
                        Case{"echo partial; exit 1", "exit status 1", Kind::Exited, Stop::None},
                        // The program's own status, though the one a failed start had.
                        Case{"exit 127", "exit status 127", Kind::Exited, Stop::None}}) {
    auto result = shell(c.script, "", {});
    ASSERT_FALSE(result.ok()) << c.script;
    EXPECT_EQ(result.error().what, c.error) << c.script;
    EXPECT_EQ(result.error().kind, c.kind) << c.script;
    EXPECT_EQ(result.error().stop, c.stop) << c.script;
  }
  // A program that could not be started is told apart, with why.
  auto missing = run_bounded_child("/nonexistent/helper", {}, "", {});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().what, "could not start it: execv: No such file or directory (os error 2)");
  EXPECT_EQ(missing.error().kind, Kind::NotRun);
}

// Whether the process is gone (or dead and not yet reaped), waiting up to 10 s for a kill
// to land.
bool gone(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  const std::filesystem::path stat = "/proc/" + std::to_string(pid) + "/stat";
  for (;;) {
    std::ifstream in(stat);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t state = text.rfind(") ");
    if (text.empty() || (state != std::string::npos && (text[state + 2] == 'Z' || text[state + 2] == 'X'))) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

TEST(BoundedChildTest, NothingItStartedOutlivesTheRunHoweverItEnds) {
  struct Case {
    std::string name;
    std::string ending;
    ChildLimits limits;
    std::string error;  // empty: it ends well
  };
  // Every early end (the wall clock, a failed read, the cap) kills the same way; the cap is
  // the one a test reaches only after the child has done its part.
  ChildLimits small_output;
  small_output.max_output_bytes = 1000;
  const Case cases[] = {
      {"an exit", "exit 0", {}, ""},
      {"the output cap", "exec yes", small_output, "output over the cap"},
  };
  std::string folder = (std::filesystem::path(::testing::TempDir()) / "bounded-child-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::filesystem::path noted = std::filesystem::path(folder) / "left.pid";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(noted);
    // A process of its own that outlasts the child, off the child's output.
    auto run = shell("sleep 30 </dev/null >/dev/null 2>&1 & echo $! >" + noted.string() + "; " + c.ending, "", c.limits);
    EXPECT_EQ(run.ok() ? "" : run.error().what, c.error);
    std::ifstream in(noted);
    pid_t left = 0;
    ASSERT_TRUE(in >> left);
    EXPECT_TRUE(gone(left)) << left;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quillory
