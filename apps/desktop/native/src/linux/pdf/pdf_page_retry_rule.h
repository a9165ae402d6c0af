#pragma once

// Whether a page helper that ran into a limit may have done so only because another page
// helper shared the machine with it, and so is worth drawing once more. Decided from what the
// run itself reports and how long another page helper ran beside it, never from how fast
// this machine is: a page that waited (little CPU for its time), crashed, ran out of memory,
// wrote too much or exited with an error would do so again however the machine was shared.
// No queue and no clock here; the caller measures.

#include <chrono>

#include "linux/confine/bounded_child.h"

namespace quillory {

// One page helper's run that ended.
struct PdfPageRun {
  ChildFailure::Stop stop = ChildFailure::Stop::None;
  std::chrono::milliseconds cpu{0};   // its own CPU time
  std::chrono::milliseconds wall{0};  // its time on the wall clock
  // How long, within that time, another page helper (not a page list's short run) ran beside
  // it.
  std::chrono::milliseconds beside{0};
  // How many CPUs the helpers could use (usable_cpus.h): fewer than one under a CPU quota.
  double cpus = 1;
};

// True for a run stopped by the wall clock or the CPU limit that had another page helper
// beside it for a real share of its time (a quarter or more), and that was on the CPU for most
// of the time it could have been: while alone, a whole CPU, or all of them when there is less
// than one; while beside another, a half share of the CPUs, at most a whole one (on one CPU
// two helpers share it; on two or more each could have had one of its own).
bool drawn_again_after(const PdfPageRun& run);

}  // namespace quillory
