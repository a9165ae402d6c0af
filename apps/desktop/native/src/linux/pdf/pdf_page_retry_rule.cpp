#include "linux/pdf/pdf_page_retry_rule.h"

#include <algorithm>

namespace quillory {

bool drawn_again_after(const PdfPageRun& run) {
  using Stop = ChildFailure::Stop;
  if (run.stop != Stop::WallClock && run.stop != Stop::Cpu) return false;
  if (run.wall <= std::chrono::milliseconds::zero()) return false;
  const std::chrono::milliseconds beside = std::clamp(run.beside, std::chrono::milliseconds::zero(), run.wall);
  if (beside * 4 < run.wall) return false;
  // Its shares of a CPU alone and beside another; a count of CPUs the caller could not read
  // counts as one.
  const double cpus = run.cpus > 0 ? run.cpus : 1;
  const double alone_share = std::min(cpus, 1.0);
  const double beside_share = std::min(cpus / 2, 1.0);
  const double could_have = static_cast<double>((run.wall - beside).count()) * alone_share +
                            static_cast<double>(beside.count()) * beside_share;
  return static_cast<double>(run.cpu.count()) * 2 > could_have;
}

}  // namespace quillory
