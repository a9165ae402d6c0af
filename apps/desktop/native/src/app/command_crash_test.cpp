// The commands killed at any moment: a child process runs random creates, updates and
// deletes through the dispatcher and reports each write through a pipe, once before it
// starts and once after the command answered it committed; the parent kills the child with
// SIGKILL at random points. After every kill each record file reads, and every write the
// child saw committed is what the workspace shows, unless the one write still in flight
// changed the same record.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_fixture.h"
#include "app/command_table.h"
#include "dispatch/dispatcher.h"
#include "json/reader.h"
#include "json/writer.h"
#include "records/numeric_id.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"
#include "storage/no_flush_file_system.h"
#include "workspace/scan.h"
#include "workspace/service_test_support.h"

namespace quillory {
namespace {

constexpr int kRounds = 40;
constexpr int kMaxCommandsPerChild = 300;
constexpr size_t kMaxPerKind = 8;
// Only a bound for a child that never answers; nothing is timed.
constexpr int kPollLimitMs = 20000;
constexpr std::string_view kDeleted = "-";

struct CrashKind {
  EntityType type;
  std::string_view create, update, remove, list, key;
  std::string_view extra;  // the rest of a create or update payload
};

const std::vector<CrashKind>& crash_kinds() {
  static const std::vector<CrashKind> all = {
      {EntityType::Person, "create_person", "update_person", "delete_person", "list_persons",
       "name", ""},
      {EntityType::Organization, "create_organization", "update_organization",
       "delete_organization", "list_organizations", "name", ""},
      {EntityType::Tag, "create_tag", "update_tag", "delete_tag", "list_tags", "name", ""},
      {EntityType::Project, "create_project", "update_project", "delete_project", "list_projects",
       "name", R"(,"status":"active","priority":2)"},
      {EntityType::Interaction, "create_interaction", "update_interaction", "delete_interaction",
       "list_interactions", "title",
       R"(,"interaction_type":"call","occurred_at":"2026-12-01T10:00:00Z")"},
      {EntityType::Reminder, "create_reminder", "update_reminder", "delete_reminder",
       "list_reminders", "title", R"(,"reminder_type":"跟进","due_at":"2026-12-20")"},
  };
  return all;
}

std::optional<json::Value> resolved(std::string_view command, const std::string& args,
                                    AppState& state) {
  std::optional<InvokeAnswer> answer =
      run_command(command_table(), command, ArgumentsText{args}, &state);
  if (!answer || !answer->is_resolved()) return std::nullopt;
  auto value = json::parse_json_value(answer->json);
  if (!value.ok()) return std::nullopt;
  return std::move(value).value();
}

bool committed(const json::Value& answer) {
  const json::Value* persistence = answer.find("persistence");
  return persistence && persistence->is_string() && persistence->as_string() == "committed";
}

// One line of less than PIPE_BUF bytes per write: the parent sees whole lines only.
void report(int fd, const std::string& line) {
  const std::string out = line + "\n";
  if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(3);
}

// The child: "I <kind> <number|new> <value>" before a write, "C <kind> <number> <value>"
// once it was answered committed ("-" as the value of a delete).
[[noreturn]] void writer_main(const std::string& root, int report_fd, unsigned seed) {
  std::mt19937 rng(seed);
  AppState state(std::string(command_fixture::kDevice), std::make_shared<NoFlushFileSystem>(),
                 WorkspaceServiceOptions{.watch = false});
  if (!state.workspace().connect_workspace(root).ok()) _exit(2);
  std::map<EntityType, std::vector<int64_t>> ids;
  for (const CrashKind& kind : crash_kinds()) {
    auto listed = resolved(kind.list, R"({"query":{"limit":1000}})", state);
    if (!listed) _exit(4);
    const json::Value* items = listed->find("items");
    if (!items || !items->is_array()) _exit(4);
    for (const json::Value& item : items->as_array()) {
      const json::Value* id = item.find("id");
      if (id && id->is_number()) ids[kind.type].push_back(std::stoll(id->number_text()));
    }
  }
  int counter = 0;
  for (int i = 0; i < kMaxCommandsPerChild; ++i) {
    const CrashKind& kind = crash_kinds()[rng() % crash_kinds().size()];
    const std::string name(entity_type_name(kind.type));
    std::vector<int64_t>& known = ids[kind.type];
    // Values vary in length so that a kill may land in the middle of a long file.
    const std::string value = "s" + std::to_string(seed % 100000) + "-" + std::to_string(++counter) +
                              std::string(rng() % 1500, static_cast<char>('a' + rng() % 26));
    std::string value_json;
    json::write_string(value, value_json);
    const std::string payload = "{\"" + std::string(kind.key) + "\":" + value_json +
                                std::string(kind.extra) + "}";
    const unsigned roll = rng() % 10;
    if (known.empty() || (roll < 4 && known.size() < kMaxPerKind)) {
      report(report_fd, "I " + name + " new " + value);
      auto answer = resolved(kind.create, R"({"payload":)" + payload + "}", state);
      if (!answer || !committed(*answer)) continue;
      const json::Value* data = answer->find("data");
      const json::Value* id = data ? data->find("id") : nullptr;
      if (!id || !id->is_number()) _exit(5);
      known.push_back(std::stoll(id->number_text()));
      report(report_fd, "C " + name + " " + id->number_text() + " " + value);
    } else if (roll < 8) {
      const std::string id = std::to_string(known[rng() % known.size()]);
      report(report_fd, "I " + name + " " + id + " " + value);
      auto answer = resolved(kind.update, R"({"id":)" + id + R"(,"payload":)" + payload + "}", state);
      if (answer && committed(*answer)) report(report_fd, "C " + name + " " + id + " " + value);
    } else {
      const size_t at = rng() % known.size();
      const std::string id = std::to_string(known[at]);
      report(report_fd, "I " + name + " " + id + " " + std::string(kDeleted));
      auto answer = resolved(kind.remove, R"({"id":)" + id + "}", state);
      if (answer && committed(*answer)) {
        known.erase(known.begin() + static_cast<long>(at));
        report(report_fd, "C " + name + " " + id + " " + std::string(kDeleted));
      }
    }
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

struct Line {
  char what = 0;
  std::string kind, id, value;
};

Line parse_line(const std::string& text) {
  std::istringstream in(text);
  Line line;
  in >> line.what >> line.kind >> line.id >> line.value;
  return line;
}

// "<kind> <number>" of every record the workspace shows, with its key field.
std::map<std::string, std::string> shown(const WorkspaceSnapshot& snapshot) {
  std::map<std::string, std::string> out;
  for (const DocumentRef& document : snapshot.documents) {
    const std::string& type = document->envelope.type;
    std::string_view key = "name";
    for (const CrashKind& kind : crash_kinds()) {
      if (entity_type_name(kind.type) == type) key = kind.key;
    }
    const json::Value* value = json::sorted_find(document->fields, key);
    out[type + " " + std::to_string(numeric_id(document->envelope.id))] =
        value && value->is_string() ? value->as_string() : "";
  }
  return out;
}

TEST(CommandCrash, KilledCommandsLeaveWholeRecordsAndKeepEveryCommittedWrite) {
  service_test::TestWorkspace ws;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // "<kind> <number>" -> the value last seen committed, or "-" once deleted.
  std::map<std::string, std::string> committed_state;
  size_t reported_total = 0;

  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const unsigned child_seed = static_cast<unsigned>(rng());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writer_main(ws.path(), fds[1], child_seed);
    }
    ::close(fds[1]);

    // Let the child commit a few writes, then kill it somewhere inside a later one.
    const size_t wanted = 2 + rng() % 8;
    std::vector<std::string> lines;
    std::string pending;
    while (lines.size() < wanted && read_reports(fds[0], pending, lines)) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself, "
                                     << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (read_reports(fds[0], pending, lines)) {
    }
    ::close(fds[0]);

    // The write in flight at the kill: the last line, when it is an intent.
    std::optional<Line> in_flight;
    for (const std::string& text : lines) {
      Line line = parse_line(text);
      ASSERT_TRUE(line.what == 'I' || line.what == 'C') << text;
      if (line.what == 'C') {
        committed_state[line.kind + " " + line.id] = line.value;
        ++reported_total;
        in_flight.reset();
      } else {
        in_flight = line;
      }
    }

    Result<WorkspaceSnapshot> snapshot = scan_workspace(ws.path());
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
    ASSERT_TRUE(snapshot->issues.empty()) << "round " << round << ": " << snapshot->issues.front().path
                                          << " " << snapshot->issues.front().message;
    const std::map<std::string, std::string> now = shown(snapshot.value());
    for (auto& [record, value] : committed_state) {
      auto found = now.find(record);
      const std::string on_disk = found == now.end() ? std::string(kDeleted) : found->second;
      if (on_disk == value) continue;
      // The write in flight may have reached the folder before the kill.
      if (in_flight && in_flight->kind + " " + in_flight->id == record && on_disk == in_flight->value) {
        value = on_disk;
        continue;
      }
      FAIL() << "round " << round << ": " << record << " holds \"" << on_disk.substr(0, 40)
             << "\", committed \"" << value.substr(0, 40) << "\"";
    }
  }
  // The kills must have met committed writes, or the test proves nothing.
  EXPECT_GE(reported_total, static_cast<size_t>(kRounds * 2));
}

}  // namespace
}  // namespace quillory
