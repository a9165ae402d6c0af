/*
 * Checks the sandbox decision against a fake machine, and checks the host SandboxSystem against
 * real shell commands. It covers which cases run the trial, what the trial asks bubblewrap for,
 * and how run reports success, exit status, signal, time-out and a program that cannot start.
 */
#include "linux/webview/web_process_sandbox.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using namespace std::chrono_literals;

// A machine as a test wants it: which programs are there, and what the trial answers.
class FakeSystem final : public SandboxSystem {
 public:
  // Both programs are present by default, and an empty trial_answer means the trial succeeded.
  // runs and input are mutable because the interface's methods are const.
  std::set<std::string> programs{std::string(kBubblewrapProgram), std::string(kDbusProxyProgram)};
  std::optional<std::string> trial_answer;
  mutable std::vector<std::vector<std::string>> runs;
  mutable std::string input;

  bool is_executable(const std::filesystem::path& program) const override {
    return programs.count(program.string()) > 0;
  }
  std::optional<std::string> run(const std::vector<std::string>& command, std::string_view given,
                                 std::chrono::milliseconds) const override {
    runs.push_back(command);
    input = std::string(given);
    return trial_answer;
  }
};

struct Case {
  const char* name;
  bool bubblewrap;
  bool proxy;
  std::optional<std::string> trial_answer;
  std::optional<std::string> expected;
  // Whether the trial should run, which happens only when both programs are found.
  bool trial_runs;
};

TEST(WebProcessSandboxTest, TurnsOnOnlyWhereBothProgramsAreThereAndTheTrialSucceeds) {
  const std::string no_userns = "exit status 1: bwrap: No permissions to create new namespace";
  const Case cases[] = {
      {"everything there", true, true, std::nullopt, std::nullopt, true},
      {"no bubblewrap", false, true, std::nullopt, "找不到 /usr/bin/bwrap", false},
      {"no D-Bus proxy", true, false, std::nullopt, "找不到 /usr/bin/xdg-dbus-proxy", false},
      {"namespaces refused", true, true, no_userns, "bubblewrap 无法建立沙箱（" + no_userns + "）", true},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    if (!c.bubblewrap) system.programs.erase(std::string(kBubblewrapProgram));
    if (!c.proxy) system.programs.erase(std::string(kDbusProxyProgram));
    system.trial_answer = c.trial_answer;
    // The trial's answer should appear unchanged inside the bubblewrap message, and a missing
    // program should stop the check before any run.
    EXPECT_EQ(web_process_sandbox_unavailable(system), c.expected) << c.name;
    EXPECT_EQ(system.runs.size(), c.trial_runs ? 1u : 0u) << c.name;
  }
}

TEST(WebProcessSandboxTest, TheTrialAsksForWebKitsNamespacesAndLoadsAFilter) {
  FakeSystem system;
  ASSERT_EQ(web_process_sandbox_unavailable(system), std::nullopt);
  ASSERT_EQ(system.runs.size(), 1u);
  const std::vector<std::string>& command = system.runs.front();
  EXPECT_EQ(command.front(), kBubblewrapProgram);
  for (const char* wanted : {"--unshare-pid", "--unshare-uts", "--unshare-net", "--unshare-ipc"}) {
    EXPECT_NE(std::find(command.begin(), command.end(), wanted), command.end()) << wanted;
  }
  const auto seccomp = std::find(command.begin(), command.end(), "--seccomp");
  ASSERT_NE(seccomp, command.end());
  EXPECT_EQ(*(seccomp + 1), "0");  // the filter comes on standard input
  // bubblewrap takes whole 8-byte instructions only.
  EXPECT_FALSE(system.input.empty());
  // A sock_filter is eight bytes, and allow_all_seccomp_program gives one of them.
  EXPECT_EQ(system.input.size() % 8, 0u);
}

TEST(WebProcessSandboxTest, TheHostRunsAProgramAndNamesWhyItFailed) {
  const SandboxSystem& host = host_sandbox_system();
  // These tests start real /bin/sh processes on the host. cat drains the given input, so the run
  // exits with 0.
  EXPECT_EQ(host.run({"/bin/sh", "-c", "cat >/dev/null"}, "input", 10s), std::nullopt);
  // Leading spaces are dropped, and only the first of the two standard-error lines is kept.
  EXPECT_EQ(host.run({"/bin/sh", "-c", "echo '  first words' >&2; echo more >&2; exit 3"}, "", 10s),
            "exit status 3: first words");
  EXPECT_EQ(host.run({"/bin/sh", "-c", "kill -9 $$"}, "", 10s), "killed by signal 9");
  // exec makes sleep the very process that is killed, so no child is left holding standard error
  // open after the kill.
  EXPECT_EQ(host.run({"/bin/sh", "-c", "exec sleep 60"}, "", 300ms), "no answer within 300 ms");
  const std::optional<std::string> missing = host.run({"/nonexistent/program"}, "", 10s);
  ASSERT_TRUE(missing.has_value());
  // rfind at position 0 checks that the message begins with the prefix; the GIO error text after
  // it varies.
  EXPECT_EQ(missing->rfind("cannot start: ", 0), 0u) << *missing;
}

TEST(WebProcessSandboxTest, TheHostFindsOnlyExecutableFiles) {
  const SandboxSystem& host = host_sandbox_system();
  EXPECT_TRUE(host.is_executable("/bin/sh"));
  // "/" is a searchable directory, which is_executable refuses.
  EXPECT_FALSE(host.is_executable("/"));
  EXPECT_FALSE(host.is_executable("/etc/hostname-that-is-not-there"));
}

}  // namespace
}  // namespace quillory
