// Writes queued while the workspace folder is away: what the first and the last of a burst
// of writes cost.
//
//   bench_queue [--writes N] [--runs R]
//
// A workspace is connected with a cache file beside it, its folder is moved away (an
// unmounted drive, a sync client that took it), and N new persons are written one after
// another: each write finds the folder gone and waits in the queue. A write costs the same
// however many wait before it when the queue finds one record's rows without reading the
// others. Each figure is the median of R bursts, each on a fresh workspace and cache.
// Ends with:
//   first_write_ms=<median of the first write>
//   last_write_ms=<median of the last write>
//   last_vs_first=<ratio of the medians of the last ten and the first ten writes>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/entity_type.h"
#include "model/queued_operation.h"
#include "workspace/workspace_service.h"

namespace quillory::bench {
namespace {

struct Options {
  size_t writes = 1000;
  size_t runs = 5;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

QueuedWorkspaceOperation new_person(size_t number) {
  WriteEntityOperation write;
  write.kind = EntityType::Person;
  write.mutation.envelope.type = std::string(entity_type_name(EntityType::Person));
  write.mutation.envelope.id = Uuid::random_v4();
  write.mutation.envelope.revision = 1;
  write.mutation.envelope.updated_at = Timestamp::now();
  write.mutation.envelope.updated_by = Uuid::random_v4();
  write.mutation.set_field("name", FieldMutation::set(json::Value("Person " + std::to_string(number))));
  write.mutation.set_field("importance", FieldMutation::set(json::Value::number("3")));
  write.precondition = WritePrecondition::absent();
  return write;
}

// One burst: the milliseconds each write took, in order; empty when the set-up failed.
std::vector<double> burst(const std::filesystem::path& scratch, size_t writes) {
  const std::filesystem::path root = scratch / "workspace";
  std::filesystem::create_directories(root);
  {
    std::FILE* manifest = std::fopen((root / "quillory.workspace.json").c_str(), "w");
    if (manifest == nullptr) return {};
    std::fputs(("{\"format\":\"quillory-workspace\",\"format_version\":1,\"workspace_id\":\"" +
                Uuid::random_v4().to_string() + "\",\"created_at\":\"2024-05-01T08:30:00Z\"}\n")
                   .c_str(),
               manifest);
    std::fclose(manifest);
  }
  WorkspaceService service(nullptr, WorkspaceServiceOptions{.watch = false});
  Result<ConnectedWorkspace> connected =
      service.connect_workspace(root.string(), scratch / "cache" / "workspace-cache.sqlite3");
  if (!connected.ok()) {
    std::fprintf(stderr, "connect: %s\n", connected.error().message.c_str());
    return {};
  }
  std::filesystem::rename(root, scratch / "moved-away");

  std::vector<double> times;
  times.reserve(writes);
  for (size_t i = 0; i < writes; ++i) {
    QueuedWorkspaceOperation write = new_person(i);
    const auto start = std::chrono::steady_clock::now();
    Result<WorkspaceWriteResult> written = service.apply_workspace_mutation(std::move(write));
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!written.ok() || !written->is_queued()) {
      std::fprintf(stderr, "write %zu was not queued: %s\n", i,
                   written.ok() ? "written" : written.error().message.c_str());
      return {};
    }
  }
  return times;
}

int run(const Options& options) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                     ("bench-queue-" + Uuid::random_v4().to_string());
  std::vector<double> first;
  std::vector<double> last;
  std::vector<double> first_ten;
  std::vector<double> last_ten;
  for (size_t run = 0; run < options.runs; ++run) {
    const std::filesystem::path scratch = base / std::to_string(run);
    std::vector<double> times = burst(scratch, options.writes);
    std::filesystem::remove_all(scratch);
    if (times.size() != options.writes || times.size() < 20) return 1;
    first.push_back(times.front());
    last.push_back(times.back());
    first_ten.push_back(median({times.begin(), times.begin() + 10}));
    last_ten.push_back(median({times.end() - 10, times.end()}));
    std::printf("burst %zu: first %.3f ms, last %.3f ms, first ten %.3f ms, last ten %.3f ms\n",
                run + 1, times.front(), times.back(), first_ten.back(), last_ten.back());
  }
  std::filesystem::remove_all(base);
  std::printf("%zu writes queued while the folder is away, median of %zu bursts\n", options.writes,
              options.runs);
  std::printf("first_write_ms=%.3f\n", median(first));
  std::printf("last_write_ms=%.3f\n", median(last));
  std::printf("last_vs_first=%.2f\n", median(last_ten) / median(first_ten));
  return 0;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) {
  quillory::bench::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--writes" || arg == "--runs") && i + 1 < argc) {
      const size_t value = std::strtoul(argv[++i], nullptr, 10);
      if (value == 0) {
        std::fprintf(stderr, "%s must be a positive number\n", argv[i - 1]);
        return 2;
      }
      (arg == "--writes" ? options.writes : options.runs) = value;
    } else {
      std::fprintf(stderr, "usage: bench_queue [--writes N] [--runs R]\n");
      return 2;
    }
  }
  return quillory::bench::run(options);
}
