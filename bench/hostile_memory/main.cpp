// Memory check: peak resident memory while the workspace service connects to and scans a
// hostile workspace, against a bound stated below. Not timed; it fails (exit status 1)
// when the bound is passed.
//
//   bench_hostile_memory [--people N] [--keep DIR]
//
// The workspace holds N ordinary person records beside every hostile file the store
// refuses: sparse record files of a terabyte, records just past the 8 MiB cap, links to
// outside files (a terabyte, /dev/zero, a record), an entity folder linked outside, a
// tombstone linked outside, FIFOs, frontmatters whose aliases expand up to and past the
// budget, deep nesting, invalid UTF-8 and NUL bytes, and records just under the cap that
// are read. Its "own size" is what the scan may read: the regular files within the cap.
//
// Bound: the peak rises by at most kMarginBytes + kPerByte x own size over the resident
// memory before the connect. The scan reads on up to one thread per core, each holding at
// most one file within the cap and its decoded record; the records read stay in the
// snapshot and its cache.
//
// Ends with:
//   workspace_bytes=<own size>
//   peak_increase_bytes=<VmHWM after - VmRSS before>
//   bound_bytes=<bound>
//   within_bound=<yes|no>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/uuid.h"
#include "storage/file_limits.h"
#include "storage/folder_fingerprint.h"
#include "workspace/workspace_service.h"

namespace quillory::bench {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMarginBytes = uint64_t{128} << 20;
constexpr uint64_t kPerByte = 8;
constexpr uint64_t kTerabyte = uint64_t{1} << 40;

constexpr std::string_view kDevice = "9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11";

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
uint64_t status_bytes(std::string_view key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(std::string(key) + ":", 0) == 0) {
      return std::strtoull(line.c_str() + key.size() + 1, nullptr, 10) * 1024;
    }
  }
  return 0;
}

// Sets the peak back to what is resident now, so that building the folder does not count.
void reset_peak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

void write(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void sparse(const fs::path& path, uint64_t size) {
  write(path, "");
  fs::resize_file(path, size);
}

std::string person(std::string_view id, const std::string& extra) {
  return "---\nid: " + std::string(id) +
         "\nname: Person\nrevision: 1\nschema_version: 1\ntype: person\n"
         "updated_at: 2024-05-01T08:30:00Z\nupdated_by: " + std::string(kDevice) + "\n" + extra +
         "---\n\nNotes.\n";
}

std::string alias_field(int copies) {
  std::string out = "bulk: &a [";
  for (int i = 0; i < 100; ++i) out += "xxxxxxxxxx, ";
  out += "]\nmore: [";
  for (int i = 0; i < copies; ++i) out += "*a, ";
  return out + "]\n";
}

fs::path record(const fs::path& root, std::string_view folder, std::string_view extension) {
  return root / folder / (Uuid::random_v4().to_string() + "." + std::string(extension));
}

// Builds the workspace; answers its own size.
uint64_t build(const fs::path& root, const fs::path& outside, size_t people) {
  write(root / "quillory.workspace.json",
        R"({"format":"quillory-workspace","format_version":1,"workspace_id":"11111111-2222-4333-8444-555555555555","created_at":"2024-05-01T08:30:00Z"})");
  for (size_t i = 0; i < people; ++i) {
    std::string id = Uuid::random_v4().to_string();
    write(root / "people" / (id + ".md"),
          person(id, "emails:\n- p" + std::to_string(i) + "@example.com\ntags:\n- friends\n"));
  }
  // Refused without being read.
  for (int i = 0; i < 4; ++i) sparse(record(root, "people", "md"), kTerabyte);
  for (int i = 0; i < 4; ++i) {
    std::string id = Uuid::random_v4().to_string();
    write(root / "people" / (id + ".md"),
          person(id, "notes: " + std::string(kMaxRecordFileBytes, 'n') + "\n"));
  }
  sparse(outside / "huge.json", kTerabyte);
  write(outside / "person.md", person(Uuid::random_v4().to_string(), ""));
  fs::create_directories(root / "tags");
  for (int i = 0; i < 4; ++i) {
    fs::create_symlink(outside / "huge.json", record(root, "tags", "json"));
    fs::create_symlink("/dev/zero", record(root, "people", "md"));
    fs::create_symlink(outside / "person.md", record(root, "people", "md"));
    ::mkfifo(record(root, "people", "md").c_str(), 0600);
  }
  fs::create_directories(outside / "organizations");
  fs::create_directory_symlink(outside / "organizations", root / "organizations");
  write(outside / "tombstone.json", "{}");
  fs::create_directories(root / "system/tombstones/person");
  fs::create_symlink(outside / "tombstone.json",
                     root / "system/tombstones/person" / (Uuid::random_v4().to_string() + ".json"));
  // Read and refused: aliases past the budget, nesting past the limit, bad text.
  for (int i = 0; i < 8; ++i) {
    std::string id = Uuid::random_v4().to_string();
    write(root / "people" / (id + ".md"), person(id, alias_field(1500)));
  }
  write(record(root, "people", "md"), person("x", "deep: " + std::string(10000, '[') + "\n"));
  write(record(root, "tags", "json"), std::string(10000, '[') + std::string(10000, ']'));
  write(record(root, "people", "md"), std::string("---\nname: \xff\xfe\n---\n"));
  write(record(root, "tags", "json"), std::string("{\"name\":\"a\0b\"}", 15));
  // Read and kept: aliases at the budget (a small text's share, and the fixed cap of a
  // text of 256 KiB), and records just under the cap.
  for (int i = 0; i < 8; ++i) {
    std::string id = Uuid::random_v4().to_string();
    write(root / "people" / (id + ".md"), person(id, alias_field(10)));
    id = Uuid::random_v4().to_string();
    write(root / "people" / (id + ".md"),
          person(id, "pad: " + std::string(256 << 10, 'p') + "\n" + alias_field(1000)));
  }
  for (int i = 0; i < 4; ++i) {
    std::string id = Uuid::random_v4().to_string();
    write(root / "people" / (id + ".md"),
          person(id, "notes: " + std::string(kMaxRecordFileBytes - 4096, 'n') + "\n"));
  }

  uint64_t own = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_symlink() && entry.is_regular_file() && entry.file_size() <= kMaxRecordFileBytes) {
      own += entry.file_size();
    }
  }
  return own;
}

int run(int argc, char** argv) {
  size_t people = 2000;
  std::string keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view flag = argv[i];
    if (flag == "--people") people = std::strtoull(argv[i + 1], nullptr, 10);
    if (flag == "--keep") keep = argv[i + 1];
  }
  fs::path base = keep.empty() ? fs::temp_directory_path() / ("quillory-hostile-" + std::to_string(::getpid()))
                               : fs::path(keep);
  fs::remove_all(base);
  const fs::path root = base / "workspace";
  const fs::path outside = base / "outside";
  const uint64_t own = build(root, outside, people);

  reset_peak();
  const uint64_t before = status_bytes("VmRSS");
  {
    WorkspaceService service(nullptr, WorkspaceServiceOptions{.watch = false});
    Result<ConnectedWorkspace> connected = service.connect_workspace(root.string());
    if (!connected.ok()) {
      std::fprintf(stderr, "connect failed: %s\n", connected.error().message.c_str());
      return 2;
    }
    size_t issues = 0;
    size_t documents = 0;
    for (int pass = 0; pass < 3; ++pass) {
      Result<WorkspaceSnapshot> snapshot = service.load_workspace_snapshot();
      if (!snapshot.ok()) {
        std::fprintf(stderr, "snapshot failed: %s\n", snapshot.error().message.c_str());
        return 2;
      }
      issues = snapshot->issues.size();
      documents = snapshot->documents.size();
    }
    Fingerprint look = fingerprint_entity_folders(default_file_system(), root.string());
    std::printf("documents=%zu\nissues=%zu\nwatched_entries=%zu\n", documents, issues, look.size());
  }
  const uint64_t peak = status_bytes("VmHWM");
  const uint64_t increase = peak > before ? peak - before : 0;
  const uint64_t bound = kMarginBytes + kPerByte * own;
  std::printf("threads=%u\n", std::thread::hardware_concurrency());
  std::printf("workspace_bytes=%llu\n", static_cast<unsigned long long>(own));
  std::printf("peak_increase_bytes=%llu\n", static_cast<unsigned long long>(increase));
  std::printf("bound_bytes=%llu\n", static_cast<unsigned long long>(bound));
  std::printf("within_bound=%s\n", increase <= bound ? "yes" : "no");
  if (keep.empty()) fs::remove_all(base);
  return increase <= bound ? 0 : 1;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
