// A writer killed at any moment leaves every record file whole, and every write it saw
// committed is on disk. A child process writes and rewrites a few records through the
// service and reports each committed write through a pipe after the call returned; the
// parent kills it with SIGKILL at random points, then checks the folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "storage/no_flush_file_system.h"
#include "storage/workspace_paths.h"
#include "workspace/entity_files.h"
#include "workspace/scan.h"
#include "workspace/service_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;

constexpr int kRounds = 100;
constexpr int kMaxWritesPerChild = 400;
// Only a bound for a child that never answers; nothing is timed.
constexpr int kPollLimitMs = 20000;

struct Committed {
  uint64_t revision = 0;
  std::string content_hash;
};

// The child: writes until killed (or a bound is reached), one line per committed write.
[[noreturn]] void writer_main(const std::string& root, const std::vector<std::string>& ids,
                              int report_fd, unsigned seed) {
  std::mt19937 rng(seed);
  WorkspaceService service(std::make_shared<NoFlushFileSystem>(),
                           WorkspaceServiceOptions{.watch = false});
  if (!service.connect_workspace(root).ok()) _exit(2);
  for (int i = 0; i < kMaxWritesPerChild; ++i) {
    const std::string& id = ids[rng() % ids.size()];
    auto current = service.with_workspace_root([&](FileSystem& fs, const std::string& canonical) {
      return read_entity_file(fs, canonical, record_path(EntityType::Person, id));
    });
    // Sizes vary so that a kill may land in the middle of writing a long file.
    std::string name(1 + rng() % 2000, static_cast<char>('a' + rng() % 26));
    QueuedWorkspaceOperation operation = current.ok()
                                             ? update_person(id, name, current->version)
                                             : create_person(id, name);
    auto written = service.apply_workspace_mutation(std::move(operation));
    if (!written.ok() || written->is_queued()) continue;
    const auto& applied = std::get<WorkspaceWriteResult::Applied>(written->value);
    std::optional<EntityVersion> version = applied.outcome.version();
    if (!version) continue;
    std::string line =
        id + " " + std::to_string(version->revision) + " " + version->content_hash + "\n";
    // One write of less than PIPE_BUF bytes: the parent sees whole lines only.
    if (::write(report_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
  }
  _exit(0);
}

// Reads what is available (waiting at most the poll bound) and appends whole lines.
bool read_reports(int fd, std::string& pending, std::vector<std::string>& lines) {
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, kPollLimitMs) <= 0) return false;
  char buffer[4096];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  pending.append(buffer, static_cast<size_t>(got));
  for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    lines.push_back(pending.substr(0, end));
    pending.erase(0, end + 1);
  }
  return true;
}

TEST(WorkspaceCrash, KilledWritersLeaveWholeRecordsAndKeepEveryCommittedWrite) {
  TestWorkspace ws;
  std::vector<std::string> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(Uuid::random_v4().to_string());
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::map<std::string, Committed> committed;
  size_t reported_total = 0;

  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const unsigned child_seed = static_cast<unsigned>(rng());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writer_main(ws.path(), ids, fds[1], child_seed);
    }
    ::close(fds[1]);

    // Let the child commit a few writes, then kill it somewhere inside a later one.
    const size_t wanted = 1 + rng() % 3;
    std::vector<std::string> lines;
    std::string pending;
    while (lines.size() < wanted && read_reports(fds[0], pending, lines)) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Lines written before the kill are still in the pipe.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (read_reports(fds[0], pending, lines)) {
    }
    ::close(fds[0]);

    for (const std::string& line : lines) {
      std::istringstream in(line);
      std::string id;
      Committed write;
      in >> id >> write.revision >> write.content_hash;
      ASSERT_FALSE(in.fail()) << line;
      committed[id] = write;
      ++reported_total;
    }

    // Every file that is not a leftover of an interrupted write is a whole record.
    Result<WorkspaceSnapshot> snapshot = scan_workspace(ws.path());
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
    EXPECT_TRUE(snapshot->issues.empty()) << "round " << round << ": "
                                          << snapshot->issues.front().path << " "
                                          << snapshot->issues.front().message;
    size_t record_files = 0;
    if (ws.exists("people")) {
      for (const std::string& name : ws.names("people")) record_files += is_temp_file_name(name) ? 0 : 1;
    }
    EXPECT_EQ(snapshot->documents.size(), record_files) << "round " << round;

    for (const auto& [id, write] : committed) {
      auto stored = read_entity_file(ws.path(), record_path(EntityType::Person, id));
      ASSERT_TRUE(stored.ok()) << "round " << round << ": " << stored.error().message;
      // The child may have committed a later write that it had no time to report.
      ASSERT_GE(stored->version.revision, write.revision) << "round " << round;
      if (stored->version.revision == write.revision) {
        EXPECT_EQ(stored->version.content_hash, write.content_hash) << "round " << round;
      }
    }
    if (HasFailure()) break;
  }
  if (ws.exists("people")) {
    size_t leftovers = 0;
    for (const std::string& name : ws.names("people")) leftovers += is_temp_file_name(name) ? 1 : 0;
    RecordProperty("temporary_leftovers", static_cast<int>(leftovers));
  }
  // The kills must have met writes, or the test proves nothing.
  EXPECT_GE(reported_total, static_cast<size_t>(kRounds));
}

}  // namespace
}  // namespace quillory
