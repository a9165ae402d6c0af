// Read commands over an address book of 56,209 record files, through the application state
// and the dispatcher as the window calls them (no window).
//
//   bench_commands [--runs N] [--data DIR] [--idle-seconds S] [--edits N]
//
// Every read command that has a body is timed (median of N runs) beside a baseline of the
// same run: listing the folders and looking at every file's attributes. Then the open
// workspace is left alone for S seconds and its CPU time measured, and another process
// rewrites a person file N times while a read command waits to show each change. Ends with:
//   read_median_vs_stat_all=<ratio>
//   read_max_vs_stat_all=<ratio>
//   idle_cpu_share=<ratio>
//   outside_edit_visible_ms=<ms>
//   start_to_first_answer_ms=<ms>   (open_workspace, then get_today_overview answered)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../workspace/generate.h"
#include "codec/entity_codec.h"
#include "app/command_table.h"
#include "dispatch/dispatcher.h"
#include "json/reader.h"
#include "model/entity_type.h"
#include "records/numeric_id.h"
#include "state/app_state.h"
#include "storage/file_system.h"
#include "storage/path_components.h"
#include "workspace/entity_files.h"
#include "workspace/workspace_service.h"

namespace quillory::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Defaults: seven runs per read command, a workspace-data folder, 30 idle seconds and 20 outside
// edits.
struct Options {
  size_t runs = 7;
  std::filesystem::path data = "workspace-data";
  int idle_seconds = 30;
  size_t edits = 20;
};

// The page end: events go nowhere.
class NoPage final : public PageEvents {
 public:
  // Events raised by commands are dropped, so no page work is counted in any timing.
  void emit(std::string_view, const json::Value&) override {}
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the value at index size/2 of the sorted copy: the middle for an odd count, the upper of
// the two middle values for an even one, so 4 values pick the third smallest.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Times each call of work separately on the steady clock and returns the median of those times in
// milliseconds.
template <typename Work>
double median_ms(size_t runs, Work&& work) {
  std::vector<double> times;
  for (size_t run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    work();
    times.push_back(ms_since(start));
  }
  return median(std::move(times));
}

// Baseline: the folders listed and every entry's attributes looked at.
size_t stat_all(FileSystem& fs, const std::string& root) {
  // Counts only regular files; lstat looks at links themselves, and a folder that cannot be listed
  // is skipped rather than failing the count.
  size_t files = 0;
  for (EntityType kind : kAllEntityTypes) {
    std::string folder = join_path(root, entity_type_folder(kind));
    auto names = fs.list_dir(folder);
    if (!names.ok()) continue;
    for (const std::string& name : *names) {
      auto attributes = fs.lstat(join_path(folder, name));
      files += attributes.ok() && attributes->type == FileType::Regular ? 1 : 0;
    }
  }
  return files;
}

// CPU time of the whole process, user plus system, in seconds; getrusage with RUSAGE_SELF covers
// every thread, so background work of the open workspace is included.
double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Every flag needs a following value. A negative --idle-seconds fails, while 0 is allowed;
// unreadable numbers for --runs or --edits become 0 and fail.
bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--runs") options.runs = std::strtoul(value, nullptr, 10);
    else if (arg == "--data") options.data = value;
    else if (arg == "--idle-seconds") options.idle_seconds = std::atoi(value);
    else if (arg == "--edits") options.edits = std::strtoul(value, nullptr, 10);
    else return false;
  }
  return options.runs > 0 && options.edits > 0 && options.idle_seconds >= 0;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return 1;
}

// One command invocation: its name and its arguments as JSON text, parsed again on every call.
struct Call {
  std::string name;
  std::string arguments;  // JSON object text
};

// Parsing the argument text on every call puts parse time inside each timing. Unparsable text
// yields an empty result, which callers report the same way as an unknown command.
std::optional<InvokeAnswer> call(AppState& state, const Call& command) {
  auto arguments = json::parse_json_value(command.arguments);
  if (!arguments.ok()) return std::nullopt;
  return run_command(command_table(), command.name, InvokeArguments(std::move(arguments).value()),
                     &state);
}

// The first record of a kind: its id and its number.
struct Sample {
  std::string id;
  int64_t number = 0;
};

// Scans the snapshot in its stored order and keeps the first document whose envelope type equals
// the kind's name; the number comes from numeric_id of that document's id.
std::optional<Sample> first_of(const WorkspaceSnapshot& snapshot, EntityType kind) {
  for (const DocumentRef& document : snapshot.documents) {
    if (document->envelope.type != entity_type_name(kind)) continue;
    return Sample{document->envelope.id.to_string(), numeric_id(document->envelope.id)};
  }
  return std::nullopt;
}

// Another process writes the bytes to the file the way the store does: a hidden temporary
// file, then a rename over the target. Only async-signal-safe calls run in the child.
bool write_from_another_process(const std::string& target, const std::string& bytes) {
  // The temporary sits in the target's folder, so the rename replaces the file within one
  // directory and readers see either the old bytes or the new ones.
  const std::string temporary = target.substr(0, target.rfind('/') + 1) + ".bench-edit.tmp";
  const pid_t child = ::fork();
  if (child < 0) return false;
  // Only open, write, close, rename and _exit run in the child; _exit skips stdio flushing and
  // exit handlers inherited from the parent, and any failed step exits with 1.
  if (child == 0) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ::_exit(1);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) ::_exit(1);
      done += static_cast<size_t>(wrote);
    }
    ::close(fd);
    ::_exit(::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Success only when the child ended normally with status 0, which it returns only after the
  // rename succeeded.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs in a fixed order: generate or reuse the workspace, count its files, open it and ask for
// Today, wait for the watcher, time the baseline and every read, idle, make the outside edits, and
// print the five ratio lines. Bad options return 2 and any other failure returns 1 with a message.
int run(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bench_commands [--runs N] [--data DIR] [--idle-seconds S] [--edits N]\n");
    return 2;
  }
  const std::filesystem::path data = std::filesystem::absolute(options.data);
  const std::filesystem::path root_path = data / "workspace";
  auto generated = ensure_workspace(root_path, WorkspaceSize{});
  if (!generated.ok()) return fail(generated.error());
  // The canonical path is the one sent to open_workspace and joined onto later, so symlinks in the
  // data folder are resolved once.
  const std::string root = std::filesystem::canonical(root_path).string();
  FileSystem& fs = default_file_system();
  // This file count is only printed in the header.
  const size_t files = stat_all(fs, root);

  AppState state;
  state.set_cache_db_path(data / "commands-cache.sqlite3");
  state.selection_file_slot().store(data / "commands-selection.json");
  state.set_page_events(std::make_shared<NoPage>());
  // One clock start covers both steps: open_ms stops after open_workspace, first_answer_ms after
  // get_today_overview as well.
  const auto opening = Clock::now();
  std::optional<InvokeAnswer> opened =
      call(state, Call{"open_workspace", R"({"path":")" + root + R"("})"});
  if (!opened || opened->kind != InvokeAnswer::Kind::Resolved) {
    return fail("open_workspace: " + (opened ? opened->json : std::string("no such command")));
  }
  const double open_ms = ms_since(opening);
  // What the first screen waits for at start: the workspace opened, then the Today figures.
  std::optional<InvokeAnswer> today = call(state, Call{"get_today_overview", "{}"});
  if (!today || today->kind != InvokeAnswer::Kind::Resolved) {
    return fail("get_today_overview: " + (today ? today->json : std::string("no such command")));
  }
  const double first_answer_ms = ms_since(opening);
  // The watcher takes its first look on its own thread; reads before it follows events
  // look at everything, which is not what is measured here.
  const auto give_up = Clock::now() + std::chrono::seconds(60);
  std::optional<WatchMode> mode;
  while (Clock::now() < give_up) {
    auto availability = state.workspace().check_workspace_availability();
    if (availability.ok()) mode = availability->watch_mode;
    if (mode == WatchMode::Events || mode == WatchMode::Polling) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto snapshot = state.workspace().load_shared_snapshot();
  if (!snapshot.ok()) return fail("snapshot: " + snapshot.error().message);
  // A snapshot with any issue stops the run, so the timings are only taken over a workspace that
  // loaded without issues.
  if (!(*snapshot)->issues.empty()) return fail("issue: " + (*snapshot)->issues.front().message);

  std::printf("commands benchmark: %zu record files in %s; open %.0f ms; watcher %s; median of "
              "%zu runs\n",
              files, root.c_str(), open_ms,
              mode == WatchMode::Events    ? "on events"
              : mode == WatchMode::Polling ? "polling"
                                           : "not started",
              options.runs);
  std::fflush(stdout);

  const auto person = first_of(**snapshot, EntityType::Person);
  const auto organization = first_of(**snapshot, EntityType::Organization);
  const auto tag = first_of(**snapshot, EntityType::Tag);
  const auto project = first_of(**snapshot, EntityType::Project);
  // The sample numbers go into the arguments as bare JSON numbers; get_ego_graph is the one call
  // that takes the full id as a string.
  if (!person || !organization || !tag || !project) return fail("the data set lacks a kind");
  const std::string p = std::to_string(person->number);
  const std::string o = std::to_string(organization->number);
  const std::string t = std::to_string(tag->number);
  const std::string j = std::to_string(project->number);

  const std::vector<Call> reads = {
      {"list_persons", R"({"query":{}})"},
      {"list_persons", R"({"query":{"q":"张"}})"},
      {"list_persons", R"({"query":{"q":"zhang"}})"},
      {"get_person", R"({"id":)" + p + "}"},
      {"get_person_profile", R"({"id":)" + p + "}"},
      {"list_organizations", R"({"query":{}})"},
      {"get_organization", R"({"id":)" + o + "}"},
      {"get_organization_profile", R"({"id":)" + o + "}"},
      {"list_tags", R"({"query":{}})"},
      {"get_tag_profile", R"({"id":)" + t + "}"},
      {"list_relationship_types", R"({"query":{}})"},
      {"list_relationships", R"({"personId":null})"},
      {"list_relationships", R"({"personId":)" + p + "}"},
      {"list_person_relationships", R"({"personId":)" + p + "}"},
      {"list_interactions", R"({"query":{}})"},
      {"list_reminders", R"({"query":{}})"},
      {"list_today_reminders", "{}"},
      {"list_overdue_reminders", "{}"},
      {"get_today_overview", "{}"},
      {"list_projects", R"({"query":{}})"},
      {"get_project", R"({"id":)" + j + "}"},
      {"get_project_profile", R"({"id":)" + j + "}"},
      {"get_project_graph", R"({"id":)" + j + "}"},
      {"list_project_reminders", R"({"id":)" + j + "}"},
      {"list_archives", R"({"query":{}})"},
      {"get_graph", "{}"},
      {"get_ego_graph", R"({"nodeId":")" + person->id + R"(","depth":2})"},
      {"get_network_stats", "{}"},
      {"get_bridge_people", "{}"},
      {"get_streak", "{}"},
      {"get_heatmap", R"({"days":365,"personId":null})"},
      {"get_mood_stats", "{}"},
      {"get_insights", "{}"},
      {"get_achievements", "{}"},
      {"get_owner_profile", "{}"},
      {"get_workspace_status", "{}"},
      {"get_pending_operations", "{}"},
      {"get_workspace_diagnostics", "{}"},
  };

  volatile size_t sink = 0;
  // The baseline runs three times as often as each read command for a steadier median.
  const double stat_all_ms = median_ms(options.runs * 3, [&] { sink = sink + stat_all(fs, root); });
  std::printf("  %-52s %9.2f ms\n", "baseline: list folders and stat every file", stat_all_ms);

  std::vector<double> medians;
  for (const Call& command : reads) {
    // The first call is untimed: it checks that the command exists and resolves, and its answer
    // size is the one printed. Unknown or refused commands are printed and left out of the
    // medians.
    std::optional<InvokeAnswer> first = call(state, command);
    const std::string label = command.name + " " + command.arguments;
    if (!first) {
      std::printf("  %-52s   unknown command\n", label.c_str());
      continue;
    }
    if (first->kind != InvokeAnswer::Kind::Resolved) {
      std::printf("  %-52s   refused: %.120s\n", label.c_str(), first->json.c_str());
      continue;
    }
    // Answer sizes go into the volatile sink so every timed call has a used result.
    const double ms = median_ms(options.runs, [&] {
      std::optional<InvokeAnswer> answer = call(state, command);
      sink = sink + (answer ? answer->json.size() : 0);
    });
    medians.push_back(ms);
    std::printf("  %-52s %9.2f ms  (%zu bytes)\n", label.c_str(), ms, first->json.size());
    std::fflush(stdout);
  }
  if (medians.empty()) return fail("no read command answered");

  // The search index written after the connect is start-up work, not idling.
  if (Status indexed = state.workspace().await_search_index(); !indexed.ok()) {
    return fail("search index: " + indexed.error().message);
  }
  // The open workspace, left alone.
  const double cpu_before = cpu_seconds();
  const auto idle_start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(options.idle_seconds));
  const double idle_wall = std::chrono::duration<double>(Clock::now() - idle_start).count();
  // CPU seconds spent per wall-clock second while idle: 0.3 s of CPU over 30 s gives 0.01. The
  // check on idle_wall keeps the division from using a zero wall time.
  const double idle_share = idle_wall > 0 ? (cpu_seconds() - cpu_before) / idle_wall : 0.0;

  // Another process rewrites a person's file; get_person is asked until it shows it.
  const std::string relative = "people/" + person->id + ".md";
  auto stored = read_entity_file(root, relative);
  if (!stored.ok()) return fail("read " + relative + ": " + stored.error().message);
  std::vector<double> visible;
  const Call get_person{"get_person", R"({"id":)" + p + "}"};
  for (size_t edit = 0; edit < options.edits; ++edit) {
    EntityDocument changed = stored->document;
    // The edit number and a clock reading make each marker new, so an answer can match only once
    // this edit is visible.
    const std::string marker = "outside-edit-" + std::to_string(edit) + "-" +
                               std::to_string(Clock::now().time_since_epoch().count());
    // The marker goes into the notes field of a copy, leaving the stored document unchanged for
    // the restore at the end.
    json::sorted_insert(changed.fields, "notes", json::Value(marker));
    auto bytes = encode_entity_file(relative, changed);
    if (!bytes.ok()) return fail("encode: " + bytes.error().message);
    // The clock starts before the fork, so the figure includes the other process writing and
    // renaming the file.
    const auto start = Clock::now();
    if (!write_from_another_process(join_path(root, relative), *bytes)) {
      return fail("the other process could not write " + relative);
    }
    // get_person is called back to back with no pause until its JSON contains the marker, failing
    // after 10 s.
    while (true) {
      std::optional<InvokeAnswer> answer = call(state, get_person);
      if (answer && answer->json.find(marker) != std::string::npos) break;
      if (ms_since(start) > 10000) return fail("an outside edit never showed");
    }
    visible.push_back(ms_since(start));
  }
  // The file as it was.
  if (auto bytes = encode_entity_file(relative, stored->document); bytes.ok()) {
    (void)write_from_another_process(join_path(root, relative), *bytes);
  }

  // As in median, the upper middle of the per-command medians and the slowest one are taken, both
  // divided by the baseline below.
  std::sort(medians.begin(), medians.end());
  const double read_median = medians[medians.size() / 2];
  const double read_max = medians.back();
  // Multiplying the share by the wall time gives back the CPU seconds used while idle.
  std::printf("  %-52s %9.3f s CPU over %.1f s\n", "idle open workspace",
              idle_share * idle_wall, idle_wall);
  std::printf("read_median_vs_stat_all=%.4f\n", read_median / stat_all_ms);
  std::printf("read_max_vs_stat_all=%.4f\n", read_max / stat_all_ms);
  std::printf("idle_cpu_share=%.5f\n", idle_share);
  // The edit figure is the median over all edits.
  std::printf("outside_edit_visible_ms=%.2f\n", median(visible));
  std::printf("start_to_first_answer_ms=%.1f\n", first_answer_ms);
  return 0;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
