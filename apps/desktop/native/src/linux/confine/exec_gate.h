#pragma once

// The gate through which a sandboxed child makes its one exec (child_sandbox.h). The child's
// seccomp filter stops every execve and execveat and hands it to a supervisor, through the
// listener the kernel gives when the filter is loaded. The child sends that listener to its
// parent over a socket made before the fork, closes its own copy and only then makes its
// exec; the parent answers every stopped exec in turn: the first one (the child's own, which
// starts the program) goes on, every later one fails with EPERM. The answer depends on the
// count alone, never on the call's arguments, which another thread could change after they
// were read.
//
// Only the parent holds the listener, so nothing the program does reaches it. When the
// parent closes it, an exec still waiting fails, and so does every later one.

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace quillory {

// Whether this kernel can stop a system call for a supervisor to answer (seccomp's user
// notification). A failure says what is missing. The answer that lets a call go on came
// with Linux 5.5, before Landlock (5.13); a kernel that refuses it fails the run.
Result<Unit, std::string> exec_gate_support();

// In the child, once its filter is loaded: sends `listener` over `channel` and closes both.
// Async-signal-safe. False when the listener could not be sent.
bool hand_over_exec_gate(int channel, int listener) noexcept;

// The parent's side: the listener, and how many execs it has answered.
class ExecGate {
 public:
  // Takes the listener from `channel` (the parent's end), which must be readable. A failure
  // (the child closed its end without sending one) says why.
  static Result<ExecGate, std::string> receive(int channel);

  ExecGate(ExecGate&& other) noexcept;
  ExecGate& operator=(ExecGate&&) = delete;
  ExecGate(const ExecGate&) = delete;
  ExecGate& operator=(const ExecGate&) = delete;
  ~ExecGate();

  // Readable when an exec waits for its answer.
  int fd() const { return listener_.get(); }

  // Answers the exec that waits (the listener was readable): the first one goes on, every
  // later one fails with EPERM. One whose caller was killed meanwhile needs no answer.
  Result<Unit, std::string> answer();

 private:
  ExecGate(FileDescriptor listener, std::size_t request_size, std::size_t response_size);

  FileDescriptor listener_;
  // As large as the running kernel's structures, which may have grown past this program's
  // headers.
  std::vector<std::uint64_t> request_;
  std::vector<std::uint64_t> response_;
  std::uint64_t answered_ = 0;
};

}  // namespace quillory
