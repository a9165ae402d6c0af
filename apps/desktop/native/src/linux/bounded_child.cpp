#include "linux/bounded_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "linux/child_sandbox.h"

namespace quillory {
namespace {

using Clock = std::chrono::steady_clock;
using Failure = Result<std::string, ChildFailure>;

Failure not_run(std::string what) { return Failure::failure({ChildFailure::Kind::NotRun, std::move(what)}); }
Failure over_limit(std::string what) { return Failure::failure({ChildFailure::Kind::OverLimit, std::move(what)}); }
Failure cancelled() { return Failure::failure({ChildFailure::Kind::Cancelled, "cancelled"}); }

// How often a child that may be stopped is looked in on while it writes nothing.
constexpr int kStopCheckMs = 50;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string errno_text(std::string_view what) { return std::string(what) + ": errno " + std::to_string(errno); }

// The input in an in-memory file, read from its start, sealed so no one writes it again.
Result<int, std::string> input_file(std::string_view input) {
  const int fd = ::memfd_create("quillory-child-input", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return errno_text("memfd_create");
  size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = ::write(fd, input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return errno_text("write");
    }
    written += static_cast<size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0 ||
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    const std::string error = errno_text("seal");
    ::close(fd);
    return error;
  }
  return fd;
}

// Between fork and exec only async-signal-safe calls: the parent may have other threads.
[[noreturn]] void become_child(const char* program, char* const argv[], int input, int output, int null,
                               const ChildLimits& limits, const ChildSandbox* sandbox) {
  // Its own process group, which the parent kills whole (the parent sets it too, so neither
  // waits on the other).
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const rlim_t cpu = static_cast<rlim_t>(limits.cpu.count());
  // Past the soft limit the kernel sends SIGXCPU, past the hard one SIGKILL.
  const rlimit cpu_limit{cpu, cpu + 1};
  const rlimit memory_limit{static_cast<rlim_t>(limits.address_space_bytes),
                            static_cast<rlim_t>(limits.address_space_bytes)};
  const rlimit no_core{0, 0};
  if (::setrlimit(RLIMIT_CPU, &cpu_limit) != 0 || ::setrlimit(RLIMIT_AS, &memory_limit) != 0 ||
      ::setrlimit(RLIMIT_CORE, &no_core) != 0) {
    ::_exit(126);
  }
  if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(null, STDERR_FILENO) < 0) {
    ::_exit(126);
  }
  if (sandbox != nullptr) {
    sandbox->enter_and_exec(argv);
    ::_exit(126);
  }
  ::syscall(SYS_close_range, 3U, UINT_MAX, 0U);
  ::execv(program, argv);
  ::_exit(127);
}

// The child and whatever it left in its group (the child itself too, should it have left it).
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left > INT_MAX ? INT_MAX : left);
}

}  // namespace

Result<std::string, ChildFailure> run_bounded_child(const std::filesystem::path& program,
                                                   const std::vector<std::string>& arguments,
                                                   std::string_view input, const ChildLimits& limits,
                                                   const ChildSandbox* sandbox, std::stop_token stop) {
  Result<int, std::string> input_fd = input_file(input);
  if (!input_fd.ok()) return not_run(std::move(input_fd).error());
  Descriptor input_owner(input_fd.value());
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return not_run(errno_text("pipe2"));
  Descriptor read_end(pipe_fds[0]);
  Descriptor write_end(pipe_fds[1]);
  Descriptor null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (null.get() < 0) return not_run(errno_text("open /dev/null"));

  // Everything the child needs is made before the fork.
  const std::string program_text = program.string();
  std::vector<std::string> argument_texts;
  argument_texts.push_back(program_text);
  argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const Clock::time_point deadline = Clock::now() + limits.wall;
  const pid_t pid = ::fork();
  if (pid < 0) return not_run(errno_text("fork"));
  if (pid == 0) {
    become_child(program_text.c_str(), argv.data(), input_owner.get(), write_end.get(), null.get(), limits, sandbox);
  }
  ::setpgid(pid, pid);
  write_end.reset();
  input_owner.reset();
  null.reset();

  std::string output;
  char buffer[65536];
  for (;;) {
    if (stop.stop_requested()) {
      kill_and_reap(pid);
      return cancelled();
    }
    pollfd watched{read_end.get(), POLLIN, 0};
    const int left = milliseconds_left(deadline);
    const int ready = ::poll(&watched, 1, stop.stop_possible() ? std::min(left, kStopCheckMs) : left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && left > kStopCheckMs) continue;
    if (ready <= 0) {
      kill_and_reap(pid);
      return ready == 0 ? over_limit("timed out") : not_run(errno_text("poll"));
    }
    const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      kill_and_reap(pid);
      return not_run(errno_text("read"));
    }
    if (n == 0) break;
    if (output.size() + static_cast<size_t>(n) > limits.max_output_bytes) {
      kill_and_reap(pid);
      return over_limit("output over the cap");
    }
    output.append(buffer, static_cast<size_t>(n));
  }

  // Its output is closed; it may still linger (or have handed the pipe on), so its end is
  // awaited within the same deadline. It stays unreaped until its group is killed, so the
  // group's id cannot pass to another process before.
  for (;;) {
    siginfo_t ended{};
    const int seen = ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && ended.si_pid == pid) break;
    if (seen < 0 && errno != EINTR) {
      kill_and_reap(pid);
      return not_run(errno_text("waitid"));
    }
    if (stop.stop_requested()) {
      kill_and_reap(pid);
      return cancelled();
    }
    if (milliseconds_left(deadline) == 0) {
      kill_and_reap(pid);
      return over_limit("timed out");
    }
    ::usleep(2000);
  }
  int status = 0;
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return over_limit("killed by signal " + std::to_string(WTERMSIG(status)));
  if (!WIFEXITED(status)) return not_run("ended abnormally");
  if (WEXITSTATUS(status) != 0) {
    return Failure::failure({ChildFailure::Kind::Exited, "exit status " + std::to_string(WEXITSTATUS(status)),
                             WEXITSTATUS(status)});
  }
  return output;
}

}  // namespace quillory
