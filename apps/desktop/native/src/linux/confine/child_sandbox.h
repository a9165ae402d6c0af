#pragma once

// The sandbox a helper that parses untrusted input runs in. The parent imposes it on the
// child between fork and exec, so it binds whatever program file sits in the helper's
// place, not only a helper that cooperates:
//
//   - an empty environment, "/" as its working folder, no capabilities, no new privileges;
//   - Landlock: every file system right the kernel knows is handled, and only reading is
//     granted, beneath the given system folders, the library folders and /etc/ld.so.cache;
//     running is granted on the program file and on its ELF loader alone (the kernel opens
//     the loader to run it); TCP bind and connect are handled with nothing granted,
//     abstract unix sockets and signals are scoped to the child, where the kernel knows them
//     (older kernels leave those to the filter below, which refuses them anyway). Landlock
//     does not cover a file's metadata: stat, access and readlink still see names and sizes
//     outside the grants;
//   - a seccomp filter that lets through only the calls the caller names for its program
//     (for the PDF helper: what it needs to read its input, its libraries, fonts and data,
//     draw and write its answer, each kept to the child itself where it could reach further),
//     besides the handing over of the exec gate below. Everything else fails with EPERM,
//     calls the filter has no name for too;
//   - one exec: the filter stops every execve and execveat at a gate the parent holds
//     (exec_gate.h), which lets the first through, the child's own exec of the program
//     file, and refuses every later one, whatever it names: no program starts from inside
//     the sandbox, neither another one nor the program again, by path, by descriptor or
//     through the loader. The child hands the gate's listener to the parent before its exec
//     and keeps no copy, and the parent answers it for the whole run (run_bounded_child).
//     Landlock's grants stay a second wall: were an exec let through, only the program and
//     its loader could run, and the loader only what it may read.
//
// Everything is prepared before the fork (the Landlock ruleset, the filter as a BPF
// program, the open program file), so the child only makes async-signal-safe calls.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "base/result.h"

struct sock_filter;

namespace quillory {

// One test of an argument (from 0) of a call the sandboxed program may make.
struct CallArgument {
  enum class Test { Equals, HasNoneOf, IsOwnProcessId };
  unsigned index = 0;
  Test test = Test::Equals;
  std::uint64_t value = 0;  // what it equals, or the bits it has none of

  static CallArgument equals(unsigned index, std::uint64_t value) { return {index, Test::Equals, value}; }
  static CallArgument has_none_of(unsigned index, std::uint64_t mask) { return {index, Test::HasNoneOf, mask}; }
  // The child's own process id, which only the child knows.
  static CallArgument own_process_id(unsigned index) { return {index, Test::IsOwnProcessId, 0}; }
};

// A system call the sandboxed program may make, by its name, when every test holds. A call
// may have several rows: any one of them lets it through.
struct AllowedCall {
  std::string name;
  std::vector<CallArgument> when = {};
};

class ChildSandbox {
 public:
  // Prepares the sandbox for running `program`, which may read beneath `readable` (folders
  // or files; those that are missing are left out) and make the calls `allowed` names. A
  // failure says why it cannot be set up on this system: the kernel lacks Landlock, seccomp
  // filters or their user notification, or the program cannot be opened; or that a call is
  // one this build's libseccomp cannot name.
  static Result<std::unique_ptr<ChildSandbox>, std::string> prepare(const std::filesystem::path& program,
                                                                    const std::vector<std::filesystem::path>& readable,
                                                                    const std::vector<AllowedCall>& allowed);

  ChildSandbox(const ChildSandbox&) = delete;
  ChildSandbox& operator=(const ChildSandbox&) = delete;
  ~ChildSandbox();

  // Whether the files it was prepared for are still those at their paths: the program and
  // its loader, which Landlock lets run by the files it saw then. One replaced since (an
  // upgrade) needs a sandbox prepared again: the old one would run the old program, or fail
  // to start it past a new loader.
  bool current() const;

  // In the child, between fork and exec: async-signal-safe calls only. Enters the sandbox,
  // sends the exec gate's listener over `gate_channel` (the child's end of a socket pair whose
  // other end the parent holds; closed here) and runs the program with `argv` and an empty
  // environment, on descriptors 0 to 2 as they are; every other descriptor is closed at the
  // exec. Returns only on failure: the step that failed, errno saying why.
  const char* enter_and_exec(char* const argv[], int gate_channel) const noexcept;

 private:
  ChildSandbox() = default;

  struct FileIdentity {
    std::filesystem::path path;
    dev_t device;
    ino_t inode;
  };
  std::vector<FileIdentity> prepared_files_;

  FileDescriptor program_fd_;
  FileDescriptor ruleset_fd_;
  // The filter's instructions; the child writes its own process id into its copy.
  std::unique_ptr<sock_filter[]> filter_;
  unsigned short filter_length_ = 0;
};

// The ELF loader `program` names (its PT_INTERP), or nothing for a static program.
Result<std::optional<std::filesystem::path>, std::string> program_interpreter(const std::filesystem::path& program);

}  // namespace quillory
