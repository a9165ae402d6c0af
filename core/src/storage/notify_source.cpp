/*
 * Implements NotifySource on Linux inotify, with an eventfd used for early wake-ups. The eventfd
 * is made once at construction and lives as long as the object. The inotify queue is created by
 * open(), replaced on every reopen and dropped by close(). wait() polls both descriptors together,
 * clears a pending wake count, and reads every queued event into NotifyEvent records. A free
 * function sorts statfs type numbers into the listed kinds that raise no events for changes made
 * elsewhere.
 */
#include "storage/notify_source.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "base/file_descriptor.h"

namespace quillory {
namespace {

class InotifySource final : public NotifySource {
 public:
  // If eventfd fails, wake_fd_ stays invalid: wake() then does nothing and a wait can only end by
  // events or timeout.
  InotifySource() : wake_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~InotifySource() override = default;
  InotifySource(const InotifySource&) = delete;
  InotifySource& operator=(const InotifySource&) = delete;

  FsStatus open() override {
    // Closing first drops an earlier queue and its watches even when the new init fails, so a
    // failed open leaves no queue at all.
    close();
    // Non-blocking is required because drain() reads until EAGAIN; a blocking queue would hang
    // after the last event.
    FileDescriptor fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd.valid()) return OsError{errno};
    queue_fd_ = std::move(fd);
    return {};
  }

  void close() override { queue_fd_.reset(); }

  FsResult<int> add_watch(const std::string& path, uint32_t mask) override {
    // With no queue open, the answer is EBADF.
    if (!queue_fd_.valid()) return OsError{EBADF};
    const int watch = ::inotify_add_watch(queue_fd_.get(), path.c_str(), mask);
    if (watch < 0) return OsError{errno};
    return watch;
  }

  void remove_watch(int watch) override {
    // Errors are ignored, for example for a watch the kernel has already dropped.
    if (queue_fd_.valid()) (void)::inotify_rm_watch(queue_fd_.get(), watch);
  }

  FsResult<std::vector<NotifyEvent>> wait(std::chrono::milliseconds timeout) override {
    std::vector<NotifyEvent> events;
    // Clamps the timeout into poll's int range: -5 ms becomes 0 (return at once), and counts above
    // INT_MAX become INT_MAX.
    const auto capped = std::min<int64_t>(std::max<int64_t>(timeout.count(), 0), INT_MAX);
    // With neither descriptor there is nothing to poll, so it just sleeps out the timeout and
    // answers no events.
    if (!wake_fd_.valid() && !queue_fd_.valid()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(capped));
      return events;
    }
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    if (wake_fd_.valid()) fds[count++] = pollfd{wake_fd_.get(), POLLIN, 0};
    // The queue's slot is 1 when a wake descriptor sits before it and 0 otherwise; fds[0] is read
    // as the wake slot only after checking wake_fd_.
    const nfds_t queue_slot = count;
    if (queue_fd_.valid()) fds[count++] = pollfd{queue_fd_.get(), POLLIN, 0};
    const int ready = ::poll(fds.data(), count, static_cast<int>(capped));
    if (ready < 0) {
      // An interrupted poll counts as an empty wait; the caller simply waits again.
      if (errno == EINTR) return events;
      return OsError{errno};
    }
    // Reading the eventfd resets its counter to zero, so several wake() calls before one wait
    // cause a single early return.
    if (wake_fd_.valid() && (fds[0].revents & POLLIN) != 0) {
      uint64_t ignored = 0;
      (void)!::read(wake_fd_.get(), &ignored, sizeof ignored);
    }
    // The queue is drained even when a wake arrived in the same poll, so queued events are not
    // left behind by the wake.
    if (queue_fd_.valid() && queue_slot < count && (fds[queue_slot].revents & POLLIN) != 0) {
      if (FsStatus read = drain(events); !read.ok()) return std::move(read).error();
    }
    return events;
  }

  void wake() override {
    if (!wake_fd_.valid()) return;
    // Adds 1 to the eventfd counter. A failed write is ignored because it can only happen when the
    // counter is already non-zero, and the next wait returns at once anyway.
    const uint64_t one = 1;
    (void)!::write(wake_fd_.get(), &one, sizeof one);
  }

  FsResult<uint64_t> file_system_type(const std::string& path) override {
    struct statfs info{};
    if (::statfs(path.c_str(), &info) != 0) return OsError{errno};
    // f_type is widened because its type differs between platforms.
    return static_cast<uint64_t>(info.f_type);
  }

 private:
  // Reads the non-blocking queue until it is empty and appends every event; an error other than
  // EAGAIN or EINTR ends it with that errno.
  FsStatus drain(std::vector<NotifyEvent>& events) {
    // 64 KiB aligned for inotify_event, which is large enough to take many events in one read.
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    while (true) {
      const ssize_t got = ::read(queue_fd_.get(), buffer.data(), buffer.size());
      if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
        if (errno == EINTR) continue;
        return OsError{errno};
      }
      if (got == 0) return {};
      size_t at = 0;
      // Events are copied out with memcpy because each one after the first starts at an offset set
      // by earlier name lengths and may be unaligned.
      while (at + sizeof(inotify_event) <= static_cast<size_t>(got)) {
        inotify_event header{};
        std::memcpy(&header, buffer.data() + at, sizeof header);
        const size_t name_at = at + sizeof(inotify_event);
        // Clamping to got keeps a len that runs past the bytes read from reading beyond them.
        const size_t end = std::min(name_at + header.len, static_cast<size_t>(got));
        NotifyEvent event{header.wd, header.mask, {}};
        if (end > name_at) {
          // The name is padded with NULs up to the length the kernel gives.
          const char* name = buffer.data() + name_at;
          event.name.assign(name, ::strnlen(name, end - name_at));
        }
        events.push_back(std::move(event));
        // The next event starts right after this event's name, for example 16 bytes after the
        // header end when len is 16.
        at = name_at + header.len;
      }
    }
  }

  FileDescriptor wake_fd_;
  FileDescriptor queue_fd_;
};

}  // namespace

// Compares a statfs type number, as answered by file_system_type, against the listed kinds; any
// number not listed answers false.
bool delivers_no_remote_events(uint64_t type) {
  switch (type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
    case 0x564C:      // NCP
    case 0x01161970:  // GFS2
    case 0x7461636F:  // OCFS2
    case 0x47504653:  // GPFS
    case 0x0BD00BD0:  // Lustre
      return true;
    default:
      return false;
  }
}

// Returned as a shared_ptr so that several owners can hold the same source.
std::shared_ptr<NotifySource> make_inotify_source() { return std::make_shared<InotifySource>(); }

}  // namespace quillory
