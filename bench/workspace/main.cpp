// Workspace service benchmark over an address book of 56,209 record files.
//
//   bench_workspace [--runs N] [--data DIR] [--divisor N]
//
// --divisor N makes every count of the data set N times smaller (1/16: 3,519 record files).
//
// Every figure is compared with a baseline measured in the same run on the same files:
//   cold connect (manifest, scan and decode of every file, search index)  vs  reading
//     every file's bytes once;
//   warm snapshot (what every read command takes)  vs  listing the folders and looking at
//     every file's attributes;
//   one conditional write of a person (read version, write, flush, rename).
// Ends with:
//   cold_connect_vs_read_all=<ratio>
//   warm_snapshot_vs_stat_all=<ratio>
//   write_ms=<median>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "generate.h"
#include "model/entity_type.h"
#include "storage/file_system.h"
#include "storage/path_components.h"
#include "workspace/entity_files.h"
#include "workspace/workspace_service.h"

namespace quillory::bench {
namespace {

struct Options {
  size_t runs = 7;
  std::filesystem::path data = "workspace-data";
  size_t divisor = 1;
};

template <typename Work>
double median_ms(size_t runs, Work&& work) {
  std::vector<double> times;
  for (size_t run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Baseline: every entity file's bytes, read once.
size_t read_all(FileSystem& fs, const std::string& root) {
  size_t bytes = 0;
  for (EntityType kind : kAllEntityTypes) {
    std::string folder = join_path(root, entity_type_folder(kind));
    auto names = fs.list_dir(folder);
    if (!names.ok()) continue;
    for (const std::string& name : *names) {
      auto content = fs.read_file(join_path(folder, name), LinkPolicy::NoFollow);
      bytes += content.ok() ? content->size() : 0;
    }
  }
  return bytes;
}

// Baseline: the folders listed and every entry's attributes looked at.
size_t stat_all(FileSystem& fs, const std::string& root) {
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

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--runs") options.runs = std::strtoul(value, nullptr, 10);
    else if (arg == "--data") options.data = value;
    else if (arg == "--divisor") options.divisor = std::strtoul(value, nullptr, 10);
    else return false;
  }
  return options.runs > 0 && options.divisor > 0;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return 1;
}

int run(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: bench_workspace [--runs N] [--data DIR] [--divisor N]\n");
    return 2;
  }
  const std::filesystem::path data = std::filesystem::absolute(options.data);
  const std::filesystem::path root_path =
      data / (options.divisor == 1 ? std::string("workspace")
                                   : "workspace-1-" + std::to_string(options.divisor));
  auto generated = ensure_workspace(root_path, WorkspaceSize{}.divided_by(options.divisor));
  if (!generated.ok()) return fail(generated.error());
  const std::string root = std::filesystem::canonical(root_path).string();
  const std::string cache = (data / "workspace-cache.sqlite3").string();
  FileSystem& fs = default_file_system();

  // Everything once, outside the timing: warms the page cache and checks the data.
  const size_t bytes = read_all(fs, root);
  const size_t files = stat_all(fs, root);
  WorkspaceService service(nullptr, WorkspaceServiceOptions{.watch = false});
  auto connected = service.connect_workspace(root, cache);
  if (!connected.ok()) return fail("connect: " + connected.error().message);
  auto first = service.load_workspace_snapshot();
  if (!first.ok()) return fail("snapshot: " + first->issues.front().message);
  if (!first->issues.empty()) return fail("issue: " + first->issues.front().message);
  if (first->documents.size() != files) return fail("the snapshot does not hold every file");

  std::printf("workspace benchmark: %zu record files (%.1f MiB) in %s; median of %zu runs\n", files,
              static_cast<double>(bytes) / 1048576.0, root.c_str(), options.runs);
  std::fflush(stdout);

  volatile size_t sink = 0;
  const double read_all_ms = median_ms(options.runs, [&] { sink = sink + read_all(fs, root); });
  const double cold_ms = median_ms(options.runs, [&] {
    WorkspaceService fresh(nullptr, WorkspaceServiceOptions{.watch = false});
    auto result = fresh.connect_workspace(root, cache);
    // The index is written in the background; the figure counts it all the same.
    sink = sink + (result.ok() && fresh.await_search_index().ok() ? 1 : 0);
  });
  const size_t snapshot_runs = options.runs * 3;
  const double stat_all_ms = median_ms(snapshot_runs, [&] { sink = sink + stat_all(fs, root); });
  const double warm_ms = median_ms(snapshot_runs, [&] {
    auto snapshot = service.load_workspace_snapshot();
    sink = sink + (snapshot.ok() ? snapshot->documents.size() : 0);
  });

  // Conditional writes of one person, each the next revision of the file as it is.
  const EntityDocument* person = nullptr;
  for (const DocumentRef& document : first->documents) {
    if (document->envelope.type == "person") {
      person = document.get();
      break;
    }
  }
  if (person == nullptr) return fail("no person to write");
  const std::string person_path =
      "people/" + person->envelope.id.to_string() + ".md";
  size_t written = 0;
  size_t write_round = 0;
  const double write_ms = median_ms(options.runs * 3, [&] {
    auto current = service.with_workspace_root([&](FileSystem& files_fs, const std::string& r) {
      return read_entity_file(files_fs, r, person_path);
    });
    if (!current.ok()) return;
    WriteEntityOperation operation;
    operation.kind = EntityType::Person;
    operation.mutation = document_to_mutation(current->document);
    operation.mutation.envelope.revision = current->version.revision + 1;
    operation.mutation.set_field(
        "notes", FieldMutation::set(json::Value("改过 " + std::to_string(++write_round) + " 次")));
    operation.precondition = WritePrecondition::matches(current->version);
    auto result = service.apply_workspace_mutation(std::move(operation));
    written += result.ok() && !result->is_queued() ? 1 : 0;
  });
  if (written != options.runs * 3) return fail("a write did not reach the folder");

  std::printf("  %-44s %9.1f ms\n", "read every file's bytes once", read_all_ms);
  std::printf("  %-44s %9.1f ms\n", "cold connect (scan, decode, search index)", cold_ms);
  std::printf("  %-44s %9.1f ms\n", "list folders and stat every file", stat_all_ms);
  std::printf("  %-44s %9.1f ms\n", "warm snapshot", warm_ms);
  std::printf("  %-44s %9.2f ms\n", "one conditional write (flushed)", write_ms);
  std::printf("cold_connect_vs_read_all=%.3f\n", cold_ms / read_all_ms);
  std::printf("warm_snapshot_vs_stat_all=%.3f\n", warm_ms / stat_all_ms);
  std::printf("write_ms=%.3f\n", write_ms);
  return 0;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
