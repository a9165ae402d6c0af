#pragma once

// The program's side of the PDF helper (pdf_pages/): where it lives and how one request is
// put to it. The helper runs in a process of its own for every request, inside the limits
// below and a sandbox (child_sandbox.h), and is handed the document's bytes, never a path
// into the workspace. Where the sandbox cannot be set up, no helper runs.

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "linux/confine/bounded_child.h"
#include "linux/confine/child_sandbox.h"

namespace quillory {

inline constexpr std::string_view kPdfHelperName = "quillory-pdf-pages";

// Time, memory and output enough for a large page of a real document, and no more.
ChildLimits pdf_helper_limits();

// The helper beside the program file.
std::filesystem::path pdf_helper_beside(const std::filesystem::path& program);

// Everything the helper may call: its sandbox refuses every other call.
const std::vector<AllowedCall>& pdf_helper_calls();

// The helper's sandbox: it reads only the system folders poppler and fontconfig need, and
// makes only the calls above.
Result<std::unique_ptr<ChildSandbox>, std::string> prepare_pdf_helper_sandbox(const std::filesystem::path& helper);

// Whether `failure` is a helper not started for want of a sandbox, which was said already.
bool pdf_helper_without_sandbox(const ChildFailure& failure);

// Page 0: the page list as JSON text; page n: that page as a PNG image `width` pixels wide.
// A failure names why the helper gave nothing; one that ran out of memory is over a limit,
// as one that ran out of time is; an answer that is no page list, or no image of the page
// the helper could have drawn (pdf_helper_answer.h), is Unusable; "no sandbox: ..." (not
// run) when it was not started because its sandbox cannot be set up (said once per run on
// standard error). `stop` ends the helper early (see run_bounded_child).
Result<std::string, ChildFailure> run_pdf_helper(const std::filesystem::path& helper, std::string_view pdf,
                                                 int page, int width, std::stop_token stop = {});

// Runs the program file `helper` with `arguments` on `input` as the helper runs: in its
// limits and its sandbox. Answers what it wrote, unchecked: what the sandbox lets a program
// in the helper's place do is read from its words.
Result<std::string, ChildFailure> run_in_pdf_helper_sandbox(const std::filesystem::path& helper,
                                                            const std::vector<std::string>& arguments,
                                                            std::string_view input, std::stop_token stop = {});

}  // namespace quillory
