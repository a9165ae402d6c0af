#pragma once

// The sandbox a helper that parses untrusted input runs in. The parent imposes it on the
// child between fork and exec, so it binds whatever program file sits in the helper's
// place, not only a helper that cooperates:
//
//   - an empty environment, "/" as its working folder, no capabilities, no new privileges;
//   - Landlock: every file system right the kernel knows is handled, and only reading is
//     granted, beneath the given system folders, the library folders and /etc/ld.so.cache;
//     running is granted on the program file and on its ELF loader alone; TCP bind and
//     connect are handled with nothing granted, abstract unix sockets and signals are
//     scoped to the child, where the kernel knows them (older kernels leave those to the
//     filter below, which refuses them anyway). Landlock does not cover a file's metadata:
//     stat, access and readlink still see names and sizes outside the grants;
//   - a seccomp filter that refuses sockets, new processes, execve, tracing, other
//     processes' memory, signals to anyone but the child itself, raising its own limits,
//     namespaces, mounts, keyrings, io_uring, BPF and the rest of the list in the source.
//     The only exec it lets through is execveat of descriptor 3 (see kProgramDescriptor)
//     with AT_EMPTY_PATH, which the child holds on its program file and which nothing can
//     close or replace. An absolute path given to execveat passes over the descriptor and
//     the filter cannot read paths, so what keeps other files from running is Landlock:
//     the program and its loader alone may run. The loader itself runs any ELF file it can
//     read, so a program in the library folders can still be started through it, inside
//     this same sandbox and able to do no more than the child itself.
//
// Everything is prepared before the fork (the Landlock ruleset, the filter as a BPF
// program, the open program file), so the child only makes async-signal-safe calls.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

struct sock_filter;

namespace quillory {

class ChildSandbox {
 public:
  // The descriptor on which the child holds its program file open, not close-on-exec.
  static constexpr int kProgramDescriptor = 3;

  // Prepares the sandbox for running `program`, which may read beneath `readable` (folders
  // or files; those that are missing are left out). A failure says why it cannot be set up
  // on this system: the kernel lacks Landlock or seccomp, or the program cannot be opened.
  static Result<std::unique_ptr<ChildSandbox>, std::string> prepare(
      const std::filesystem::path& program, const std::vector<std::filesystem::path>& readable);

  ChildSandbox(const ChildSandbox&) = delete;
  ChildSandbox& operator=(const ChildSandbox&) = delete;
  ~ChildSandbox();

  // In the child, between fork and exec: async-signal-safe calls only. Enters the sandbox
  // and runs the program with `argv` and an empty environment, on descriptors 0 to 2 as they
  // are and kProgramDescriptor; every other descriptor is closed. Returns only on failure.
  void enter_and_exec(char* const argv[]) const noexcept;

 private:
  ChildSandbox() = default;

  int program_fd_ = -1;
  int ruleset_fd_ = -1;
  // The filter's instructions; the child writes its own process id into its copy.
  std::unique_ptr<sock_filter[]> filter_;
  unsigned short filter_length_ = 0;
};

// The ELF loader `program` names (its PT_INTERP), or nothing for a static program.
Result<std::optional<std::filesystem::path>, std::string> program_interpreter(const std::filesystem::path& program);

}  // namespace quillory
