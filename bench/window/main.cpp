// Window benchmark: the workspace benchmark's address book opened in the real program under
// Xvfb, rendering in software on two cores, through the end-to-end driver.
//
//   bench_window --binary PATH [--divisor N | --hubs] [--data DIR] [--langs zh-CN,en]
//
// Without --divisor it measures 1/16 of the data set first, then the full size, so the
// growth shows, then the hub workspace; --divisor N measures that size alone, --hubs the hub
// workspace alone. Each size prints `divisor=N` and `records=N`, then one block per language
// (`lang=…`) of `name=value` lines (see measure.py beside this file):
//   start_to_today_ms, start_to_persons_ms,
//   <page>_shown_ms, <page>_longest_frame_ms  for today persons interactions reminders
//     projects archives tags profile graph,
//   graph_settled_ms, graph_idle_cpu_share, web_rss_after_pages_mb, quillory_rss_mb
//
// The hub workspace is the 1/16 one with a person who carries 10,000 tags of their own and a
// person with 10,000 relationships to 10,000 more persons. It prints `hubs=10000` and
// `records=N`, then per language the one-person view of each hub and the whole graph:
//   ego_tags_shown_ms, ego_tags_longest_frame_ms,
//   ego_relationships_shown_ms, ego_relationships_longest_frame_ms,
//   hub_graph_shown_ms, hub_graph_longest_frame_ms

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../workspace/generate.h"

namespace quillory::bench {
namespace {

struct Options {
  std::string binary;
  std::filesystem::path data = "workspace-data";
  size_t divisor = 0;  // 0: 1/16, then the full size, then the hubs
  bool hubs_only = false;
  std::string langs = "zh-CN,en";
};

// The hubs' neighbours: each hub has this many, and the hub workspace is built on 1/16.
constexpr size_t kHubNeighbours = 10000;
constexpr size_t kHubBaseDivisor = 16;

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--hubs") {
      options.hubs_only = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--binary") options.binary = value;
    else if (arg == "--data") options.data = value;
    else if (arg == "--divisor") options.divisor = std::strtoul(value, nullptr, 10);
    else if (arg == "--langs") options.langs = value;
    else return false;
  }
  return !options.binary.empty() && !(options.hubs_only && options.divisor != 0);
}

bool on_path(const char* tool) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(rest.substr(0, colon))) / tool;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// Runs the measuring script on one workspace, pinned to two cores; its exit status. `extra`
// goes to the script as it is (the hub workspace's mode).
int measure(const Options& options, const std::filesystem::path& workspace,
            const std::vector<std::string>& extra = {}) {
  const std::string script = std::string(BENCH_SOURCE_DIR) + "/measure.py";
  std::vector<std::string> args;
  if (on_path("taskset")) {
    args = {"taskset", "-c", "0,1"};
  } else {
    std::fprintf(stderr, "# taskset is missing: the window is measured on every core\n");
  }
  for (const std::string& arg :
       {std::string("python3"), script, std::string("--binary"), options.binary,
        std::string("--workspace"), workspace.string(), std::string("--langs"), options.langs,
        std::string("--out"), (options.data / "shots").string()}) {
    args.push_back(arg);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) return 1;
  if (child == 0) {
    ::execvp(argv[0], argv.data());
    std::perror("bench_window: cannot run the measuring script");
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int run(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bench_window --binary PATH [--divisor N | --hubs] [--data DIR] "
                 "[--langs zh-CN,en]\n");
    return 2;
  }
  options.binary = std::filesystem::absolute(options.binary).string();
  options.data = std::filesystem::absolute(options.data);
  std::vector<size_t> divisors;
  if (options.divisor != 0) divisors = {options.divisor};
  else if (!options.hubs_only) divisors = {16, 1};
  int failed = 0;
  for (size_t divisor : divisors) {
    const std::filesystem::path root =
        options.data /
        (divisor == 1 ? std::string("workspace") : "workspace-1-" + std::to_string(divisor));
    auto generated = ensure_workspace(root, WorkspaceSize{}.divided_by(divisor));
    if (!generated.ok()) {
      std::fprintf(stderr, "%s\n", generated.error().c_str());
      return 1;
    }
    std::printf("divisor=%zu\nrecords=%zu\n", divisor, *generated);
    failed |= measure(options, root);
  }
  if (options.divisor == 0) {
    const std::filesystem::path root = options.data / "workspace-hubs";
    auto generated = ensure_workspace(
        root, WorkspaceSize{}.divided_by(kHubBaseDivisor).with_hubs(kHubNeighbours));
    if (!generated.ok()) {
      std::fprintf(stderr, "%s\n", generated.error().c_str());
      return 1;
    }
    std::printf("hubs=%zu\nrecords=%zu\n", kHubNeighbours, *generated);
    failed |= measure(options, root, {"--hubs", (root / kHubsFileName).string()});
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
