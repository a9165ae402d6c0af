/*
 * Sets the limits each PDF helper run gets, finds the helper beside the program, and turns one
 * request into the helper's arguments for run_bounded_child; an exit with kPdfHelperOutOfMemory
 * comes back as over a limit instead of a plain exit.
 */
#include "linux/pdf_helper.h"

#include <vector>

#include "linux/pdf_page_bounds.h"

namespace quillory {

ChildLimits pdf_helper_limits() {
  using namespace std::chrono_literals;
  ChildLimits limits;
  limits.cpu = 10s;
  // 1 << 30 is 1 GiB of address space; 32 << 20 below is 32 MiB of output.
  limits.address_space_bytes = std::uint64_t{1} << 30;
  limits.wall = 15s;
  limits.max_output_bytes = std::size_t{32} << 20;
  return limits;
}

std::filesystem::path pdf_helper_beside(const std::filesystem::path& program) {
  return program.parent_path() / kPdfHelperName;
}

Result<std::string, ChildFailure> run_pdf_helper(const std::filesystem::path& helper, std::string_view pdf,
                                                 int page, int width, std::stop_token stop) {
  // Page 0 passes no width; page 3 at width 800 becomes "page 3 800".
  const std::vector<std::string> arguments =
      page == 0 ? std::vector<std::string>{"list"}
                : std::vector<std::string>{"page", std::to_string(page), std::to_string(width)};
  Result<std::string, ChildFailure> drawn = run_bounded_child(helper, arguments, pdf, pdf_helper_limits(), std::move(stop));
  if (!drawn.ok() && drawn.error().kind == ChildFailure::Kind::Exited &&
      drawn.error().exit_status == kPdfHelperOutOfMemory) {
    drawn.error() = {ChildFailure::Kind::OverLimit, "out of memory"};
  }
  return drawn;
}

}  // namespace quillory
