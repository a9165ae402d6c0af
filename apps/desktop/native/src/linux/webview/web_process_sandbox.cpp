/*
 * Checks whether WebKit's bubblewrap sandbox can run here. Both helper programs must be executable
 * files, and a trial bubblewrap run must exit with status 0; the trial makes the same namespaces
 * and loads a seccomp filter from standard input. The host SandboxSystem runs the trial as a GIO
 * subprocess on a private main context and kills it when the wall time passes. It reports the
 * status or signal together with the first line of standard error.
 */
#include "linux/webview/web_process_sandbox.h"

#include <gio/gio.h>
#include <linux/filter.h>
#include <linux/seccomp.h>

#include <algorithm>
#include <cstring>

namespace quillory {
namespace {

// bubblewrap answers at once; a trial that hangs (a stuck mount, a frozen container) must not
// keep the window from opening.
constexpr std::chrono::milliseconds kTrialWall{10'000};

// Skips leading newlines and spaces, then keeps the text up to the first newline, at most 300
// bytes. With no newline, find gives npos, so std::min caps the result at 300.
std::string first_line(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
  const size_t end = text.find('\n');
  constexpr size_t kMaxLength = 300;
  return std::string(text.substr(0, std::min(end, kMaxLength)));
}

class HostSandboxSystem final : public SandboxSystem {
 public:
  // A searchable directory passes the executable test, so directories are excluded separately; "/"
  // is refused this way.
  bool is_executable(const std::filesystem::path& program) const override {
    return g_file_test(program.c_str(), G_FILE_TEST_IS_EXECUTABLE) &&
           !g_file_test(program.c_str(), G_FILE_TEST_IS_DIR);
  }

  std::optional<std::string> run(const std::vector<std::string>& command, std::string_view input,
                                 std::chrono::milliseconds wall) const override {
    // argv points into the strings of `command` and ends with the null pointer that
    // g_subprocess_newv needs.
    std::vector<const char*> argv;
    for (const std::string& argument : command) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // Its own main context, so nothing of the program's runs while the trial does.
    GMainContext* context = g_main_context_new();
    // GIO delivers an async callback on the context that was thread-default when the call began.
    // So on_communicated, like the timer attached below, runs only in finish's iterations of this
    // private context.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(
        argv.data(),
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                      G_SUBPROCESS_FLAGS_STDERR_PIPE),
        &error);
    std::optional<std::string> failure;
    if (process == nullptr) {
      failure = std::string("cannot start: ") + (error != nullptr ? error->message : "unknown error");
      g_clear_error(&error);
    } else {
      failure = finish(process, input, wall, context);
      g_object_unref(process);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return failure;
  }

 private:
  struct Trial {
    bool done = false;
    bool timed_out = false;
    GBytes* errors = nullptr;
  };

  static std::optional<std::string> finish(GSubprocess* process, std::string_view input,
                                           std::chrono::milliseconds wall, GMainContext* context) {
    Trial trial;
    // Standard input is written in full and standard output is discarded. Standard error is
    // gathered into Trial::errors by on_communicated.
    GBytes* stdin_bytes = g_bytes_new(input.data(), input.size());
    g_subprocess_communicate_async(process, stdin_bytes, nullptr, on_communicated, &trial);
    g_bytes_unref(stdin_bytes);
    GSource* timer = g_timeout_source_new(static_cast<guint>(wall.count()));
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
          static_cast<Trial*>(data)->timed_out = true;
          return G_SOURCE_REMOVE;
        },
        &trial, nullptr);
    g_source_attach(timer, context);
    bool killed = false;
    // The loop waits for the communication to finish even after a kill, because on_communicated
    // writes into this stack Trial. The kill is sent only once.
    while (!trial.done) {
      if (trial.timed_out && !killed) {
        g_subprocess_force_exit(process);
        killed = true;
      }
      // Blocks until the timer or the communication has something to dispatch, so the loop does
      // not spin.
      g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(timer);
    g_source_unref(timer);

    std::string said;
    if (trial.errors != nullptr) {
      gsize size = 0;
      const char* data = static_cast<const char*>(g_bytes_get_data(trial.errors, &size));
      said = first_line(std::string_view(data != nullptr ? data : "", size));
      g_bytes_unref(trial.errors);
    }
    // A timed-out trial reports only the wall time, whatever its status or standard error.
    if (killed) return "no answer within " + std::to_string(wall.count()) + " ms";
    std::string why;
    if (g_subprocess_get_if_signaled(process)) {
      why = "killed by signal " + std::to_string(g_subprocess_get_term_sig(process));
    } else if (g_subprocess_get_exit_status(process) != 0) {
      why = "exit status " + std::to_string(g_subprocess_get_exit_status(process));
    } else {
      return std::nullopt;
    }
    // For example, exit status 3 with standard error "  first words" gives "exit status 3: first
    // words".
    return said.empty() ? why : why + ": " + said;
  }

  static void on_communicated(GObject* source, GAsyncResult* result, gpointer data) {
    auto* trial = static_cast<Trial*>(data);
    GError* error = nullptr;
    g_subprocess_communicate_finish(G_SUBPROCESS(source), result, nullptr, &trial->errors, &error);
    g_clear_error(&error);
    trial->done = true;
  }
};

}  // namespace

// The outer bubblewrap makes the namespaces and runs a second bubblewrap with --version inside
// them. Status 0 therefore means both the setup and a program start inside it worked.
std::vector<std::string> sandbox_trial_command() {
  const std::string bwrap(kBubblewrapProgram);
  // The namespaces WebKit makes for the web process (network, PID, UTS, and mount) and for its
  // D-Bus proxy (IPC), with a fresh /proc as WebKit mounts one.
  // A trial killed for its time takes what runs inside with it.
  return {bwrap, "--unshare-pid", "--unshare-uts", "--unshare-net", "--unshare-ipc", "--die-with-parent",
          "--ro-bind", "/", "/", "--proc", "/proc", "--dev", "/dev", "--seccomp", "0",
          "--", bwrap, "--version"};
}

std::string allow_all_seccomp_program() {
  // One BPF instruction that returns SECCOMP_RET_ALLOW; its raw bytes become the string fed to
  // standard input.
  const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  std::string program(sizeof allow, '\0');
  std::memcpy(program.data(), &allow, sizeof allow);
  return program;
}

std::optional<std::string> web_process_sandbox_unavailable(const SandboxSystem& system) {
  // Returns at the first missing program, checking bubblewrap before the D-Bus proxy, so the trial
  // runs only when both are present.
  for (std::string_view program : {kBubblewrapProgram, kDbusProxyProgram}) {
    if (!system.is_executable(std::filesystem::path(program))) {
      return "找不到 " + std::string(program);
    }
  }
  std::optional<std::string> refused = system.run(sandbox_trial_command(), allow_all_seccomp_program(), kTrialWall);
  if (refused) return "bubblewrap 无法建立沙箱（" + *refused + "）";
  return std::nullopt;
}

const SandboxSystem& host_sandbox_system() {
  // Built on first use; every call returns the same object.
  static const HostSandboxSystem system;
  return system;
}

}  // namespace quillory
