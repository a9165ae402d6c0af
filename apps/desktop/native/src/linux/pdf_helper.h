#pragma once

// The program's side of the PDF helper (pdf_pages/): where it lives and how one request is
// put to it. The helper runs in a process of its own for every request, inside the limits
// below, and is handed the document's bytes, never a path into the workspace.

#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/result.h"
#include "linux/bounded_child.h"

namespace quillory {

inline constexpr std::string_view kPdfHelperName = "quillory-pdf-pages";

// Time, memory and output enough for a large page of a real document, and no more.
ChildLimits pdf_helper_limits();

// The helper beside the program file.
std::filesystem::path pdf_helper_beside(const std::filesystem::path& program);

// Page 0: the page list as JSON text; page n: that page as a PNG image `width` pixels wide.
// A failure names why the helper gave nothing; one that ran out of memory is over a limit,
// as one that ran out of time is. `stop` ends the helper early (see run_bounded_child).
Result<std::string, ChildFailure> run_pdf_helper(const std::filesystem::path& helper, std::string_view pdf,
                                                 int page, int width, std::stop_token stop = {});

}  // namespace quillory
