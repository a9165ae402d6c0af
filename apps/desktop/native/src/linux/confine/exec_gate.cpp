/*
 * Checks for seccomp user notification, moves its listener from the sandboxed child to the parent,
 * and answers stopped execs there. The child calls hand_over_exec_gate, which sends the descriptor
 * as SCM_RIGHTS over a socket. ExecGate::receive takes it and sizes its buffers from the running
 * kernel. Each call to answer then handles one waiting notification, according to the count kept
 * in answered_.
 */
#include "linux/confine/exec_gate.h"

#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/os_error.h"

namespace quillory {
namespace {

long seccomp(unsigned operation, unsigned flags, void* arguments) {
  return ::syscall(SYS_seccomp, operation, flags, arguments);
}

// 64-bit words enough for `bytes`, and for this program's own idea of the structure.
std::size_t words_for(std::size_t bytes, std::size_t known) {
  // Rounds up to whole words: 81 bytes against a known 80 gives (81 + 7) / 8 = 11 words, 88 bytes.
  return (std::max(bytes, known) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
}

}  // namespace

Result<Unit, std::string> exec_gate_support() {
  std::uint32_t action = SECCOMP_RET_USER_NOTIF;
  seccomp_notif_sizes sizes{};
  if (seccomp(SECCOMP_GET_ACTION_AVAIL, 0, &action) != 0 || seccomp(SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) {
    return Result<Unit, std::string>::failure("the kernel has no seccomp user notification");
  }
  return Unit{};
}

bool hand_over_exec_gate(int channel, int listener) noexcept {
  char byte = 0;
  iovec data{&byte, 1};
  // Aligned for cmsghdr so that CMSG_FIRSTHDR can point into it; CMSG_SPACE adds the padding the
  // header needs.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &listener, sizeof listener);
  ssize_t sent = 0;
  do {
    // MSG_NOSIGNAL turns a closed peer into EPIPE rather than a SIGPIPE in the child, and a send
    // cut short by a signal is retried.
    sent = ::sendmsg(channel, &message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  ::close(listener);
  ::close(channel);
  // Both descriptors are closed whatever the send did; the listener counts as handed over only
  // when the one data byte went.
  return sent == 1;
}

Result<ExecGate, std::string> ExecGate::receive(int channel) {
  using Answer = Result<ExecGate, std::string>;
  char byte = 0;
  iovec data{&byte, 1};
  // Room for more than one descriptor, so that any sent beyond the one are taken and closed.
  alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got = 0;
  do {
    // MSG_CMSG_CLOEXEC marks the received listener close-on-exec, so programs the parent starts do
    // not inherit it.
    got = ::recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
  } while (got < 0 && errno == EINTR);
  // A closed peer gives 0 and no descriptors, which the check below turns into a failure.
  if (got < 0) return Answer::failure(os_error_text("recvmsg", errno));
  FileDescriptor listener;
  size_t descriptors = 0;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    // A header of CMSG_LEN(2 * sizeof(int)) bytes carries 2 descriptors.
    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
      if (++descriptors == 1) {
        listener.reset(fd);
      } else {
        ::close(fd);
      }
    }
  }
  // MSG_CTRUNC means the kernel dropped ancillary data that did not fit, so more may have been
  // sent than were counted.
  if (descriptors != 1 || (message.msg_flags & MSG_CTRUNC) != 0) {
    return Answer::failure("the child handed over no exec gate");
  }
  seccomp_notif_sizes sizes{};
  if (seccomp(SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) {
    return Answer::failure(os_error_text("SECCOMP_GET_NOTIF_SIZES", errno));
  }
  return ExecGate(std::move(listener), sizes.seccomp_notif, sizes.seccomp_notif_resp);
}

ExecGate::ExecGate(FileDescriptor listener, std::size_t request_size, std::size_t response_size)
    : listener_(std::move(listener)),
      request_(words_for(request_size, sizeof(seccomp_notif))),
      response_(words_for(response_size, sizeof(seccomp_notif_resp))) {}

ExecGate::ExecGate(ExecGate&& other) noexcept
    : listener_(std::move(other.listener_)),
      request_(std::move(other.request_)),
      response_(std::move(other.response_)),
      answered_(other.answered_) {}

ExecGate::~ExecGate() = default;

Result<Unit, std::string> ExecGate::answer() {
  // The kernel takes only a zeroed request.
  std::fill(request_.begin(), request_.end(), 0);
  if (::ioctl(listener_.get(), SECCOMP_IOCTL_NOTIF_RECV, request_.data()) != 0) {
    // A caller killed after the listener said it waited leaves nothing to answer.
    if (errno == ENOENT || errno == EINTR) return Unit{};
    return Result<Unit, std::string>::failure(os_error_text("SECCOMP_IOCTL_NOTIF_RECV", errno));
  }
  seccomp_notif_resp response{};
  // The id is copied out of the raw word buffer at its offset, since that buffer is not a
  // seccomp_notif object.
  std::memcpy(&response.id, reinterpret_cast<const char*>(request_.data()) + offsetof(seccomp_notif, id),
              sizeof response.id);
  // The count grows only once a notification was received, so a caller killed before RECV does not
  // use up the exec that goes on.
  if (answered_++ == 0) {
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
  } else {
    // With flags left at 0, the stopped call fails in its caller with errno EPERM.
    response.error = -EPERM;
  }
  // Zeroing first leaves every field beyond this build's structure at 0 in the kernel's larger
  // one.
  std::fill(response_.begin(), response_.end(), 0);
  std::memcpy(response_.data(), &response, sizeof response);
  // ENOENT here means the caller died between receive and send, so nothing is left to answer.
  if (::ioctl(listener_.get(), SECCOMP_IOCTL_NOTIF_SEND, response_.data()) != 0 && errno != ENOENT) {
    return Result<Unit, std::string>::failure(os_error_text("SECCOMP_IOCTL_NOTIF_SEND", errno));
  }
  return Unit{};
}

}  // namespace quillory
