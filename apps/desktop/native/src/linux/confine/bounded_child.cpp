#include "linux/confine/bounded_child.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>

#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "linux/confine/child_sandbox.h"
#include "linux/confine/exec_gate.h"

namespace quillory {
namespace {

using Clock = std::chrono::steady_clock;
using Failure = Result<std::string, ChildFailure>;

ChildFailure not_run(std::string what) { return {ChildFailure::Kind::NotRun, std::move(what)}; }
ChildFailure over_limit(std::string what, ChildFailure::Stop stop) {
  return {ChildFailure::Kind::OverLimit, std::move(what), 0, stop};
}
ChildFailure cancelled() { return {ChildFailure::Kind::Cancelled, "cancelled"}; }

// How often a child whose output is closed is looked in on until it ends.
constexpr int kEndCheckMs = 2;

// Whether a child killed by `signal` was ended by its CPU limit, from the CPU time it is
// charged. The kernel checks the limit against the time it samples at each tick, while the
// time charged is the scheduler's own count: on a busy machine the sampled time runs ahead,
// by a few percent of a long limit and by some ticks of a short one (a child stopped by a
// 10 s limit was charged 9.75 s, one stopped by a 1 s limit 0.89 s). So three quarters of
// the limit counts as having used it; a child that sends itself the limit's signal before
// that has crashed.
bool ended_by_cpu_limit(int signal, std::chrono::milliseconds cpu, std::chrono::seconds limit) {
  return (signal == SIGXCPU || signal == SIGKILL) && cpu * 4 >= limit * 3;
}

// The input in an in-memory file, read from its start, sealed so no one writes it again.
Result<FileDescriptor, std::string> input_file(std::string_view input) {
  FileDescriptor fd(::memfd_create("quillory-child-input", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd.valid()) return os_error_text("memfd_create", errno);
  size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = ::write(fd.get(), input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return os_error_text("write", errno);
    written += static_cast<size_t>(n);
  }
  if (::lseek(fd.get(), 0, SEEK_SET) != 0 ||
      ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    return os_error_text("seal", errno);
  }
  return fd;
}

// A child that cannot start its program says why on its start-error pipe, before it exits:
// the step, a NUL and its errno in digits; the parent words it. Async-signal-safe.
[[noreturn]] void fail_start(int start_error, const char* step, int error, int status) {
  char text[160];
  size_t length = 0;
  for (const char* c = step; *c != '\0' && length < 100; ++c) text[length++] = *c;
  text[length++] = '\0';
  char digits[12];
  size_t count = 0;
  unsigned value = static_cast<unsigned>(error);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < sizeof digits);
  while (count > 0) text[length++] = digits[--count];
  [[maybe_unused]] const ssize_t written = ::write(start_error, text, length);
  ::_exit(status);
}

// Between fork and exec only async-signal-safe calls: the parent may have other threads.
[[noreturn]] void become_child(const char* program, char* const argv[], int input, int output, int null,
                               const ChildLimits& limits, const ChildSandbox* sandbox, int gate_channel,
                               int start_error) {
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
    fail_start(start_error, "setrlimit", errno, 126);
  }
  if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(null, STDERR_FILENO) < 0) {
    fail_start(start_error, "dup2", errno, 126);
  }
  if (sandbox != nullptr) {
    const char* step = sandbox->enter_and_exec(argv, gate_channel);
    fail_start(start_error, step, errno, 126);
  }
  ::syscall(SYS_close_range, 3U, UINT_MAX, static_cast<unsigned>(CLOSE_RANGE_CLOEXEC));
  ::execv(program, argv);
  fail_start(start_error, "execv", errno, 127);
}

// Why the child could not start its program, if it said so (it has ended).
std::optional<std::string> start_failure(int start_error) {
  char text[256];
  ssize_t got = 0;
  do {
    got = ::read(start_error, text, sizeof text);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return std::nullopt;
  const std::string_view said(text, static_cast<size_t>(got));
  const size_t split = said.find('\0');
  int error = 0;
  if (split != std::string_view::npos) {
    for (const char digit : said.substr(split + 1)) {
      if (digit < '0' || digit > '9' || error > 100000) break;
      error = error * 10 + (digit - '0');
    }
  }
  return "could not start it: " + os_error_text(said.substr(0, split), error);
}

// Reaps the child: its status, and the CPU time it used (its own: a child it left is killed
// with the group, unreaped by it).
int reap(pid_t pid, std::chrono::milliseconds& cpu) {
  int status = 0;
  rusage used{};
  while (::wait4(pid, &status, 0, &used) < 0 && errno == EINTR) {
  }
  const auto milliseconds = [](const timeval& time) {
    return std::chrono::milliseconds(static_cast<long long>(time.tv_sec) * 1000 + time.tv_usec / 1000);
  };
  cpu = milliseconds(used.ru_utime) + milliseconds(used.ru_stime);
  return status;
}

// The child and whatever it left in its group (the child itself too, should it have left it).
void kill_and_reap(pid_t pid, std::chrono::milliseconds& cpu) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  reap(pid, cpu);
}

// Rounded up: a run is not ended as out of time while part of a millisecond is left.
int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left > INT_MAX ? INT_MAX : left);
}

// What every wait of a run watches besides its own descriptor: the caller's stop, the
// deadline, and a sandboxed child's exec gate, at which the child waits at every exec. A stop
// wakes the wait at once, through an eventfd the stop's callback writes to.
class RunWatch {
 public:
  RunWatch(Clock::time_point deadline, std::stop_token stop)
      : deadline_(deadline),
        stop_(std::move(stop)),
        woken_(stop_.stop_possible() ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1),
        wake_(stop_, Wake{woken_.get()}) {}

  void serve(ExecGate& gate) { gate_ = &gate; }

  // Waits until `fd` is readable or closed (true) or, with `most_ms` of 0 or more, at most
  // that long (false; `fd` may be -1 then), answering the gate meanwhile. A failure ends the
  // run: the stop, the deadline, a failed poll or a failed answer.
  Result<bool, ChildFailure> wait(int fd, int most_ms = -1) {
    if (stop_.stop_possible() && woken_.get() < 0) return not_run("eventfd");
    for (;;) {
      if (stop_.stop_requested()) return cancelled();
      const int left = milliseconds_left(deadline_);
      if (left == 0) return over_limit("timed out", ChildFailure::Stop::WallClock);
      const int timeout = most_ms >= 0 ? std::min(left, most_ms) : left;
      // poll passes over a negative descriptor.
      pollfd watched[3] = {{fd, POLLIN, 0}, {gate_ != nullptr ? gate_->fd() : -1, POLLIN, 0}, {woken_.get(), POLLIN, 0}};
      const int ready = ::poll(watched, 3, timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return not_run(os_error_text("poll", errno));
      if ((watched[1].revents & POLLIN) != 0) {
        if (Result<Unit, std::string> answered = gate_->answer(); !answered.ok()) {
          return not_run(std::move(answered).error());
        }
      } else if (watched[1].revents != 0) {
        // No process is left that the gate stands for: nothing more comes through it.
        gate_ = nullptr;
      }
      if (watched[2].revents != 0) continue;  // the stop, seen at the top
      if (watched[0].revents != 0) return true;
      if (most_ms >= 0) return false;
    }
  }

 private:
  struct Wake {
    int fd;
    void operator()() const noexcept {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
  };

  Clock::time_point deadline_;
  std::stop_token stop_;
  FileDescriptor woken_;
  std::stop_callback<Wake> wake_;
  ExecGate* gate_ = nullptr;
};

}  // namespace

Result<std::string, ChildFailure> run_bounded_child(const std::filesystem::path& program,
                                                   const std::vector<std::string>& arguments,
                                                   std::string_view input, const ChildLimits& limits,
                                                   const ChildSandbox* sandbox, std::stop_token stop) {
  Result<FileDescriptor, std::string> input_fd = input_file(input);
  if (!input_fd.ok()) return not_run(std::move(input_fd).error());
  FileDescriptor input_owner = std::move(input_fd).value();
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return not_run(os_error_text("pipe2", errno));
  FileDescriptor read_end(pipe_fds[0]);
  FileDescriptor write_end(pipe_fds[1]);
  FileDescriptor null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (null.get() < 0) return not_run(os_error_text("open /dev/null", errno));
  // Closed at the child's exec: read once the child has ended, it holds why the child never
  // got as far (and never blocks, though another run's child may hold it until its exec).
  int start_error_fds[2];
  if (::pipe2(start_error_fds, O_CLOEXEC | O_NONBLOCK) != 0) return not_run(os_error_text("pipe2", errno));
  FileDescriptor start_error(start_error_fds[0]);
  FileDescriptor start_error_for_child(start_error_fds[1]);

  // Everything the child needs is made before the fork.
  const std::string program_text = program.string();
  std::vector<std::string> argument_texts;
  argument_texts.push_back(program_text);
  argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  // A sandboxed child hands its exec gate over this socket pair: the parent's end, the child's.
  int channel_fds[2] = {-1, -1};
  if (sandbox != nullptr && ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel_fds) != 0) {
    return not_run(os_error_text("socketpair", errno));
  }
  FileDescriptor gate_channel(channel_fds[0]);
  FileDescriptor gate_channel_for_child(channel_fds[1]);

  const Clock::time_point started = Clock::now();
  const Clock::time_point deadline = started + limits.wall;
  const pid_t pid = ::fork();
  if (pid < 0) return not_run(os_error_text("fork", errno));
  if (pid == 0) {
    become_child(program_text.c_str(), argv.data(), input_owner.get(), write_end.get(), null.get(), limits, sandbox,
                 gate_channel_for_child.get(), start_error_for_child.get());
  }
  ::setpgid(pid, pid);
  write_end.reset();
  input_owner.reset();
  null.reset();
  gate_channel_for_child.reset();
  start_error_for_child.reset();
  ChildUsage usage;
  const auto ended = [&usage, started] {
    usage.wall = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  };
  // A child that failed before its program started says so, whatever else the run saw.
  const auto end_run = [pid, &start_error, &usage, &ended](ChildFailure failure) {
    ended();
    kill_and_reap(pid, usage.cpu);
    if (std::optional<std::string> why = start_failure(start_error.get())) failure = not_run(std::move(*why));
    failure.usage = usage;
    return Failure::failure(std::move(failure));
  };

  // The gate is taken before anything else: the child execs only once it is answered. It
  // lives until the run ends, then closes, and an exec still waiting fails.
  RunWatch watch(deadline, std::move(stop));
  std::optional<ExecGate> gate;
  if (sandbox != nullptr) {
    Result<bool, ChildFailure> sent = watch.wait(gate_channel.get());
    // Not the input's doing: the child has not read it yet.
    if (!sent.ok() && sent.error().over_limit()) return end_run(not_run("no exec gate before the deadline"));
    if (!sent.ok()) return end_run(std::move(sent).error());
    Result<ExecGate, std::string> received = ExecGate::receive(gate_channel.get());
    if (!received.ok()) return end_run(not_run(std::move(received).error()));
    gate.emplace(std::move(received).value());
    gate_channel.reset();
    watch.serve(*gate);
  }

  std::string output;
  char buffer[65536];
  for (;;) {
    if (Result<bool, ChildFailure> readable = watch.wait(read_end.get()); !readable.ok()) {
      return end_run(std::move(readable).error());
    }
    const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return end_run(not_run(os_error_text("read", errno)));
    if (n == 0) {
      // Nothing more comes, whatever the child does.
      read_end.reset();
      break;
    }
    if (output.size() + static_cast<size_t>(n) > limits.max_output_bytes) {
      return end_run(over_limit("output over the cap", ChildFailure::Stop::Output));
    }
    output.append(buffer, static_cast<size_t>(n));
  }

  // Its output is closed; it may still linger (or have handed the pipe on), so its end is
  // awaited within the same deadline, the gate still answered. It stays unreaped until its
  // group is killed, so the group's id cannot pass to another process before.
  for (;;) {
    siginfo_t ended{};
    const int seen = ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && ended.si_pid == pid) break;
    if (seen < 0 && errno != EINTR) return end_run(not_run(os_error_text("waitid", errno)));
    if (Result<bool, ChildFailure> waited = watch.wait(-1, kEndCheckMs); !waited.ok()) {
      return end_run(std::move(waited).error());
    }
  }
  ended();
  ::kill(-pid, SIGKILL);
  const int status = reap(pid, usage.cpu);
  const auto failed = [&usage](ChildFailure failure) {
    failure.usage = usage;
    return Failure::failure(std::move(failure));
  };
  if (std::optional<std::string> why = start_failure(start_error.get())) return failed(not_run(std::move(*why)));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    // The soft CPU limit's signal, or the kill past the hard one (a child may ignore the
    // first), once it has used its CPU time: one that sent itself either crashed.
    const bool cpu_limit = ended_by_cpu_limit(signal, usage.cpu, limits.cpu);
    return failed(over_limit("killed by signal " + std::to_string(signal),
                             cpu_limit ? ChildFailure::Stop::Cpu : ChildFailure::Stop::Crash));
  }
  if (!WIFEXITED(status)) return failed(not_run("ended abnormally"));
  if (WEXITSTATUS(status) != 0) {
    return failed({ChildFailure::Kind::Exited, "exit status " + std::to_string(WEXITSTATUS(status)),
                   WEXITSTATUS(status)});
  }
  return output;
}

}  // namespace quillory
