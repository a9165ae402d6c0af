#pragma once

// Whether WebKit's own sandbox can hold the web process on this machine. WebKit starts each
// web process through bubblewrap, in namespaces of its own (mount, PID, UTS, network) under a
// seccomp filter, and puts a filtering D-Bus proxy between it and the session bus. When the
// sandbox is turned on and bubblewrap cannot do that here (no user namespaces for an ordinary
// user, a container that forbids them), the web process never starts and the window stays
// blank. So the program tries the same namespaces once, before the first web process, and
// turns the sandbox on only when they can be made.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

// Where WebKitGTK looks for the programs its sandbox runs; fixed when WebKit is built, and
// these are Debian's.
inline constexpr std::string_view kBubblewrapProgram = "/usr/bin/bwrap";
inline constexpr std::string_view kDbusProxyProgram = "/usr/bin/xdg-dbus-proxy";

// The one line on standard error when the web process runs without the sandbox.
inline constexpr std::string_view kWebProcessUnsandboxedPrefix = "网页进程未放入沙箱：";

// What the check needs from the system, behind a narrow interface so a test can play any
// machine.
class SandboxSystem {
 public:
  virtual ~SandboxSystem() = default;
  virtual bool is_executable(const std::filesystem::path& program) const = 0;
  // Runs `command` (argv[0] a full path) with `input` as its standard input and waits at most
  // `wall`: nothing when it exits with status 0, else why not (its status or signal, and the
  // first line it wrote to standard error, when there is one).
  virtual std::optional<std::string> run(const std::vector<std::string>& command, std::string_view input,
                                         std::chrono::milliseconds wall) const = 0;
};

// The trial: bubblewrap makes the namespaces WebKit asks for, mounts a fresh /proc, loads a
// seccomp filter (read from standard input) and runs a program inside.
std::vector<std::string> sandbox_trial_command();
// A seccomp program that allows every call: the trial checks that a filter can be loaded,
// not what it holds.
std::string allow_all_seccomp_program();

// Nothing when the web process can run in WebKit's sandbox; else why not, in one line.
std::optional<std::string> web_process_sandbox_unavailable(const SandboxSystem& system);

// This machine.
const SandboxSystem& host_sandbox_system();

}  // namespace quillory
