#include "linux/pdf/pdf_helper.h"

#include <fcntl.h>
#include <sys/prctl.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "linux/pdf/pdf_helper_answer.h"
#include "linux/pdf/pdf_page_bounds.h"

namespace quillory {
namespace {

// Read-only, what poppler and fontconfig look at besides the libraries: the fonts, poppler's
// encoding data, fontconfig's configuration and its system cache (which it may try to
// write, and fails to, quietly).
const std::vector<std::filesystem::path>& pdf_helper_reads() {
  static const std::vector<std::filesystem::path> folders = {
      "/usr/share/fonts", "/usr/local/share/fonts", "/usr/share/poppler",   "/usr/share/fontconfig",
      "/etc/fonts",       "/var/cache/fontconfig",
  };
  return folders;
}

constexpr std::string_view kNoSandbox = "no sandbox: ";

// Prepared once per helper file, and again when the helper or its loader was replaced since
// (an upgrade while the program runs); a sandbox that cannot be set up is said once per
// run, on standard error, and tried again at the next request.
Result<std::shared_ptr<const ChildSandbox>, std::string> sandbox_for(const std::filesystem::path& helper) {
  using Answer = Result<std::shared_ptr<const ChildSandbox>, std::string>;
  static std::mutex lock;
  static std::map<std::filesystem::path, std::shared_ptr<const ChildSandbox>> prepared;
  static bool told = false;
  const std::scoped_lock held(lock);
  if (const auto found = prepared.find(helper); found != prepared.end()) {
    if (found->second->current()) return found->second;
    prepared.erase(found);
  }
  Result<std::unique_ptr<ChildSandbox>, std::string> sandbox = prepare_pdf_helper_sandbox(helper);
  if (!sandbox.ok()) {
    if (!std::exchange(told, true)) {
      std::fprintf(stderr, "%s%s\n", "PDF 页面不予绘制：无法为 PDF 助手建立沙箱：", sandbox.error().c_str());
      std::fflush(stderr);
    }
    return Answer::failure(std::string(kNoSandbox) + std::move(sandbox).error());
  }
  std::shared_ptr<const ChildSandbox> shared = std::move(sandbox).value();
  prepared.emplace(helper, shared);
  return shared;
}

}  // namespace

// Taken from what the helper calls (strace -f) listing and drawing plain, scripted and
// font-laden PDFs, long real documents, broken files and pages that run out of memory,
// without fontconfig's cache too, plus what the C library calls when it aborts. A page that
// needs anything else fails, which the page shows as any failed page.
const std::vector<AllowedCall>& pdf_helper_calls() {
  using Argument = CallArgument;
  static const std::vector<AllowedCall> allowed = {
      // The loader and the C library starting up, its memory, and its end.
      {"brk"}, {"mmap"}, {"munmap"}, {"mremap"}, {"mprotect"}, {"madvise"}, {"arch_prctl"},
      {"set_tid_address"}, {"set_robust_list"}, {"rseq"}, {"getrandom"}, {"futex"},
      {"restart_syscall"}, {"exit"}, {"exit_group"},
      // Its own limits, read only.
      {"prlimit64", {Argument::equals(0, 0), Argument::equals(2, 0)}},
      // Reading its input (standard input), the libraries, fonts, poppler's data and
      // fontconfig's files, all of which Landlock confines: opened for reading only.
      {"openat", {Argument::has_none_of(2, O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)}},
      {"read"}, {"pread64"}, {"readv"}, {"lseek"}, {"close"}, {"dup"}, {"getdents64"}, {"fadvise64"},
      // Names and sizes, never contents (the older calls stand for the same question).
      {"newfstatat"}, {"fstat"}, {"stat"}, {"lstat"}, {"statx"}, {"access"}, {"faccessat"},
      {"faccessat2"}, {"readlink"}, {"readlinkat"}, {"statfs"}, {"fstatfs"},
      // A descriptor's own flags; never its owner, its signal, a lease or a notice, which
      // would send signals elsewhere.
      {"fcntl", {Argument::equals(1, F_GETFD)}}, {"fcntl", {Argument::equals(1, F_SETFD)}},
      {"fcntl", {Argument::equals(1, F_GETFL)}}, {"fcntl", {Argument::equals(1, F_DUPFD)}},
      {"fcntl", {Argument::equals(1, F_DUPFD_CLOEXEC)}},
      // Its answer on standard output, poppler's warnings on standard error.
      {"write"}, {"writev"},
      // Clocks, the machine's memory (the C library's sort sizes its buffer by it) and its ids.
      {"clock_gettime"}, {"clock_getres"}, {"gettimeofday"}, {"time"}, {"sysinfo"}, {"getpid"},
      {"gettid"}, {"getuid"}, {"geteuid"}, {"getgid"}, {"getegid"},
      // Signals to itself alone (abort ends the process so), its handlers, mask and their stack.
      {"rt_sigaction"}, {"rt_sigprocmask"}, {"rt_sigreturn"}, {"sigaltstack"},
      {"kill", {Argument::own_process_id(0)}}, {"tkill", {Argument::own_process_id(0)}},
      {"tgkill", {Argument::own_process_id(0), Argument::own_process_id(1)}},
      {"rt_sigqueueinfo", {Argument::own_process_id(0)}},
      {"rt_tgsigqueueinfo", {Argument::own_process_id(0), Argument::own_process_id(1)}},
      // What it may ask about itself, read only: the sandbox's own tests read these.
      {"getcwd"}, {"getpgid", {Argument::equals(0, 0)}}, {"capget"},
      {"prctl", {Argument::equals(0, PR_GET_NO_NEW_PRIVS)}}, {"prctl", {Argument::equals(0, PR_GET_SECCOMP)}},
  };
  return allowed;
}

ChildLimits pdf_helper_limits() {
  using namespace std::chrono_literals;
  ChildLimits limits;
  limits.cpu = 10s;
  limits.address_space_bytes = std::uint64_t{1} << 30;
  limits.wall = 15s;
  limits.max_output_bytes = std::size_t{32} << 20;
  return limits;
}

bool pdf_helper_without_sandbox(const ChildFailure& failure) {
  return failure.kind == ChildFailure::Kind::NotRun && failure.what.starts_with(kNoSandbox);
}

std::filesystem::path pdf_helper_beside(const std::filesystem::path& program) {
  return program.parent_path() / kPdfHelperName;
}

Result<std::unique_ptr<ChildSandbox>, std::string> prepare_pdf_helper_sandbox(const std::filesystem::path& helper) {
  return ChildSandbox::prepare(helper, pdf_helper_reads(), pdf_helper_calls());
}

Result<std::string, ChildFailure> run_in_pdf_helper_sandbox(const std::filesystem::path& helper,
                                                            const std::vector<std::string>& arguments,
                                                            std::string_view input, std::stop_token stop) {
  Result<std::shared_ptr<const ChildSandbox>, std::string> sandbox = sandbox_for(helper);
  if (!sandbox.ok()) {
    return Result<std::string, ChildFailure>::failure(
        ChildFailure{ChildFailure::Kind::NotRun, std::move(sandbox).error(), 0});
  }
  return run_bounded_child(helper, arguments, input, pdf_helper_limits(), sandbox.value().get(), std::move(stop));
}

Result<std::string, ChildFailure> run_pdf_helper(const std::filesystem::path& helper, std::string_view pdf,
                                                 int page, int width, std::stop_token stop) {
  const std::vector<std::string> arguments =
      page == 0 ? std::vector<std::string>{"list"}
                : std::vector<std::string>{"page", std::to_string(page), std::to_string(width)};
  Result<std::string, ChildFailure> drawn = run_in_pdf_helper_sandbox(helper, arguments, pdf, std::move(stop));
  if (!drawn.ok() && drawn.error().kind == ChildFailure::Kind::Exited &&
      drawn.error().exit_status == kPdfHelperOutOfMemory) {
    ChildFailure& failure = drawn.error();
    failure = {ChildFailure::Kind::OverLimit, "out of memory", 0, ChildFailure::Stop::Memory, failure.usage};
  }
  if (!drawn.ok()) return drawn;
  if (std::optional<std::string> fault = page == 0 ? page_list_fault(*drawn) : page_image_fault(*drawn, width)) {
    return Result<std::string, ChildFailure>::failure(
        ChildFailure{ChildFailure::Kind::Unusable, "answered " + std::move(*fault), 0});
  }
  return drawn;
}

}  // namespace quillory
