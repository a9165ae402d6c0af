#include "linux/pdf/pdf_page_retry_rule.h"

#include <algorithm>

namespace quillory {

bool drawn_again_after(const PdfPageRun& run) {
  using Stop = ChildFailure::Stop;
  if (run.stop != Stop::WallClock && run.stop != Stop::Cpu) return false;
  if (run.wall <= std::chrono::milliseconds::zero()) return false;
  const std::chrono::milliseconds beside = std::clamp(run.beside, std::chrono::milliseconds::zero(), run.wall);
  if (beside * 4 < run.wall) return false;
  // In half-milliseconds: what it could have had is (wall - beside) + beside / 2, and most of
  // it is more than half of that.
  const auto could_have = (run.wall - beside) * 2 + beside;
  return run.cpu * 4 > could_have;
}

}  // namespace quillory
