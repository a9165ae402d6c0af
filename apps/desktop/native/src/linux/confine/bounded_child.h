#pragma once

// Runs a helper program on untrusted input in a process of its own, inside fixed limits: CPU
// time and address space are capped by the kernel, the wall clock by the caller, who kills
// the process when its time is up, and what it writes is read only up to a cap. Whatever the
// input makes of the helper (a crash, an endless loop, an allocation without end, output
// without end), the caller gets a failure in bounded time and memory. Blocks the calling
// thread: never call it on the window's thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quillory {

struct ChildLimits {
  std::chrono::seconds cpu{10};
  std::uint64_t address_space_bytes = std::uint64_t{1} << 30;
  std::chrono::milliseconds wall{15'000};
  std::size_t max_output_bytes = std::size_t{32} << 20;
};

class ChildSandbox;

// What a started child cost: its own CPU time (user and system) and the run's time on the
// wall clock, from its start to its end.
struct ChildUsage {
  std::chrono::milliseconds cpu{0};
  std::chrono::milliseconds wall{0};
};

// Why a child gave nothing. A child that ran into one of its limits (or was killed by a
// signal, as the CPU limit and a crash end it) is told apart from one that gave up of its
// own accord: the input that made it do so will most likely do so again.
struct ChildFailure {
  enum class Kind {
    NotRun,      // this process could not set it up or wait for it, or the child could not
                 // start the program (it says why), or handed over no exec gate
    Exited,      // the program exited with a status other than 0
    OverLimit,   // out of time, killed by a signal, or more output than the cap
    Cancelled,   // stopped by the caller before it ended
    Unusable,    // it ended well, but what it wrote is not what its caller asked for (the
                 // caller's own check)
  };
  // What ended a run over a limit: one of the limits, or a signal none of them sends (a
  // crash). A caller may know more (a helper's own status for running out of memory).
  enum class Stop {
    None,       // not over a limit
    WallClock,  // out of time on the wall clock
    Cpu,        // the kernel's CPU limit (its soft limit's signal, or the hard limit's kill)
    Memory,     // out of memory, as the caller tells from the program's own status
    Output,     // more output than the cap
    Crash,      // killed by another signal
  };
  Kind kind = Kind::NotRun;
  std::string what;  // "timed out", "killed by signal 24", "exit status 1", …
  int exit_status = 0;  // Exited only
  Stop stop = Stop::None;
  ChildUsage usage{};  // zero for a child that was never started
  bool over_limit() const { return kind == Kind::OverLimit; }
};

// Runs `program` with `arguments` (argv[1] on), `input` as its standard input (a sealed
// in-memory file, so the child can neither block the caller nor be blocked by it, nor
// change it), its standard error discarded, no other descriptor of this process, and no
// core file, in a process group of its own that is killed whole when the run ends, however
// it ends. With a `sandbox`, the child enters it before the program starts (child_sandbox.h)
// and hands over its exec gate, which this call answers until the run ends (exec_gate.h); a
// child that hands over none by the deadline fails the run before the program starts.
// Answers what it wrote to standard output when it exits with status 0; otherwise a failure
// naming why (it could not start, ran out of time, was killed by a signal, exited with
// another status, or wrote more than the cap), which limit ended it, and what the child
// cost until then. A stop requested through `stop` kills the child at once (Cancelled).
Result<std::string, ChildFailure> run_bounded_child(const std::filesystem::path& program,
                                                   const std::vector<std::string>& arguments,
                                                   std::string_view input, const ChildLimits& limits,
                                                   const ChildSandbox* sandbox = nullptr,
                                                   std::stop_token stop = {});

}  // namespace quillory
