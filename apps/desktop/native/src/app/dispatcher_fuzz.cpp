// Every command of the table with arbitrary arguments, run through the dispatcher against a
// fresh small workspace for each input, so that a finding reproduces from its input alone.
//
// Input: up to four calls separated by the bytes FF FE. In each, byte 0 picks the command,
// byte 1 how the arguments arrive (the page's checked JSON text, a parsed value, or raw
// bytes), the rest are the arguments, where "@scratch@" stands for the scratch folder.
// Every answer must be a resolved value or a rejection whose text is JSON, and afterwards
// every record file of the workspace must still read.
//
// The workspace commands that take a folder of the caller's choosing reach the disk only
// through the application state's file system, which here refuses every path outside a
// scratch root; the folder reveal gets a revealer that starts nothing. The workspace
// preview reads through the process's own file system, so it is left out.

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_fixture.h"
#include "app/command_table.h"
#include "dispatch/dispatcher.h"
#include "features/workspace/folder_reveal.h"
#include "json/reader.h"
#include "state/app_state.h"
#include "storage/forwarding_file_system.h"
#include "storage/no_flush_file_system.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

// Passes calls below `root` on and refuses every other path with EACCES, by its text:
// nothing the commands write can make a path below the root lead out of it, as none of
// them makes links.
class ConfinedFileSystem final : public ForwardingFileSystem {
 public:
  ConfinedFileSystem(FileSystem& inner, std::string root)
      : ForwardingFileSystem(inner), root_(std::move(root)) {}

  FsResult<std::string> canonicalize(const std::string& path) override {
    if (!inside(path)) return refused();
    auto out = inner().canonicalize(path);
    if (out.ok() && !inside(out.value())) return refused();
    return out;
  }
  FsResult<FileStat> stat(const std::string& path) override {
    if (!inside(path)) return refused();
    return inner().stat(path);
  }
  FsResult<FileStat> lstat(const std::string& path) override {
    if (!inside(path)) return refused();
    return inner().lstat(path);
  }
  FsStatus make_dir(const std::string& path, uint32_t mode) override {
    if (!inside(path)) return refused();
    return inner().make_dir(path, mode);
  }
  FsResult<std::vector<std::string>> list_dir(const std::string& path) override {
    if (!inside(path)) return refused();
    return inner().list_dir(path);
  }
  FsResult<std::string> read_file(const std::string& path, LinkPolicy links) override {
    if (!inside(path)) return refused();
    return inner().read_file(path, links);
  }
  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override {
    if (!inside(path)) return WriteFileError{WriteStage::Create, OsError{EACCES}};
    return inner().write_new_file(path, bytes);
  }
  FsStatus rename_replace(const std::string& from, const std::string& to) override {
    if (!inside(from) || !inside(to)) return refused();
    return inner().rename_replace(from, to);
  }
  FsStatus rename_no_replace(const std::string& from, const std::string& to) override {
    if (!inside(from) || !inside(to)) return refused();
    return inner().rename_no_replace(from, to);
  }
  FsStatus remove_file(const std::string& path) override {
    if (!inside(path)) return refused();
    return inner().remove_file(path);
  }
  FsStatus sync_dir(const std::string& path) override {
    if (!inside(path)) return refused();
    return inner().sync_dir(path);
  }
  FsResult<FileStat> stat_beneath(const std::string& root, const std::string& relative) override {
    if (!inside(root)) return refused();
    return inner().stat_beneath(root, relative);
  }
  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override {
    if (!inside(root)) return refused();
    return inner().list_beneath(root, relative);
  }
  FsResult<std::string> read_beneath(const std::string& root, const std::string& relative,
                                     uint64_t max_bytes) override {
    if (!inside(root)) return refused();
    return inner().read_beneath(root, relative, max_bytes);
  }
  // A folder opened inside the root stays the folder it was: the calls at it stay inside.
  FsResult<FolderHandle> open_folder(const std::string& path, LinkPolicy links) override {
    if (!inside(path)) return refused();
    return inner().open_folder(path, links);
  }

 private:
  static OsError refused() { return OsError{EACCES}; }
  // Below the root by text, with no ".." component anywhere.
  bool inside(const std::string& path) const {
    if (path.compare(0, root_.size(), root_) != 0) return false;
    if (path.size() > root_.size() && path[root_.size()] != '/') return false;
    for (size_t at = 0; (at = path.find("..", at)) != std::string::npos; at += 2) {
      const bool starts = at == 0 || path[at - 1] == '/';
      const bool ends = at + 2 == path.size() || path[at + 2] == '/';
      if (starts && ends) return false;
    }
    return true;
  }

  std::string root_;
};

class QuietRevealer final : public FolderRevealer {
 public:
  Result<void, std::string> reveal(const std::string&) override { return {}; }
};

[[noreturn]] void fail(std::string_view commands, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%.*s: %s\n%s\n", static_cast<int>(commands.size()), commands.data(), what,
               detail.c_str());
  std::abort();
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

void remove_tree(const std::string& path) {
  ::nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// The commands this target runs, in table order.
const std::vector<const CommandDefinition*>& fuzzed_commands() {
  static const std::vector<const CommandDefinition*> commands = [] {
    std::vector<const CommandDefinition*> out;
    for (const CommandDefinition& row : command_table().definitions()) {
      if (row.name != "preview_workspace") out.push_back(&row);
    }
    return out;
  }();
  return commands;
}

// The scratch folder of this process: the workspace is its "ws" folder, and the commands
// may reach nothing else.
const std::string& scratch() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillory-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("setup", "no scratch folder", pattern);
    // The confinement compares canonical paths.
    char* canonical = ::realpath(pattern.c_str(), nullptr);
    if (canonical == nullptr) fail("setup", "no scratch folder", pattern);
    std::string out(canonical);
    std::free(canonical);
    return out;
  }();
  return path;
}

// Arguments may name the scratch folder as "@scratch@", which its real path replaces, so
// that seeds can reach folders the commands are allowed to use.
std::string with_scratch(std::string_view text) {
  constexpr std::string_view kMarker = "@scratch@";
  std::string out(text);
  for (size_t at = 0; (at = out.find(kMarker, at)) != std::string::npos; at += scratch().size()) {
    out.replace(at, kMarker.size(), scratch());
  }
  return out;
}

// One call of the input: byte 0 the command, byte 1 the form of the arguments, then the
// arguments. None when the bridge would refuse the text before any command saw it.
struct Call {
  const CommandDefinition* command = nullptr;
  InvokeArguments arguments;
};

std::optional<Call> read_call(std::string_view chunk) {
  if (chunk.size() < 2) return std::nullopt;
  const auto& commands = fuzzed_commands();
  Call call;
  call.command = commands[static_cast<uint8_t>(chunk[0]) % commands.size()];
  const std::string text = with_scratch(chunk.substr(2));
  const uint8_t form = static_cast<uint8_t>(chunk[1]) % 3;
  if (form == 2) {
    call.arguments = RawBytes{text};
    return call;
  }
  auto parsed = json::parse_json_value(text);
  if (!parsed.ok()) return std::nullopt;
  if (form == 0) {
    call.arguments = ArgumentsText{text};
  } else {
    call.arguments = std::move(parsed).value();
  }
  return call;
}

// The calls of one input, separated by kCallSeparator, run in order against one fresh
// workspace: later calls meet what earlier ones wrote.
constexpr std::string_view kCallSeparator = "\xff\xfe";
constexpr size_t kMaxCalls = 4;

void run_input(std::string_view input) {
  std::vector<Call> calls;
  while (!input.empty() && calls.size() < kMaxCalls) {
    const size_t end = input.find(kCallSeparator);
    std::optional<Call> call = read_call(input.substr(0, end));
    if (call) calls.push_back(std::move(*call));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + kCallSeparator.size());
  }
  if (calls.empty()) return;

  const std::string root = scratch() + "/ws";
  remove_tree(root);
  remove_tree(scratch() + "/other");
  NoFlushFileSystem plain;
  if (!plain.make_dir(root, 0777).ok() || !command_fixture::write_fixture(plain, root)) {
    fail("setup", "the fixture could not be written", root);
  }
  static_cast<void>(plain.make_dir(scratch() + "/other", 0777));
  std::string names;
  {
    auto fs = std::make_shared<ConfinedFileSystem>(plain, scratch());
    AppState state(std::string(command_fixture::kDevice), fs, WorkspaceServiceOptions{.watch = false});
    auto connected = state.workspace().connect_workspace(root);
    if (!connected.ok()) fail("setup", "the fixture does not connect", connected.error().message);
    for (const Call& call : calls) {
      names += std::string(call.command->name) + " ";
      std::optional<InvokeAnswer> answer =
          run_command(command_table(), call.command->name, call.arguments, &state);
      if (!answer) fail(names, "not found in the table", "");
      if (!json::parse_json_value(answer->json).ok()) fail(names, "the answer is not JSON", answer->json);
    }
  }
  std::vector<std::string> unreadable = command_fixture::unreadable_files(plain, root);
  if (!unreadable.empty()) {
    std::string detail;
    for (const std::string& line : unreadable) detail += line + "\n";
    fail(names, "left record files that do not read", detail);
  }
}

}  // namespace
}  // namespace quillory

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quillory::install_folder_revealer(std::make_shared<quillory::QuietRevealer>());
  std::atexit([] { quillory::remove_tree(quillory::scratch()); });
  // The fixture must read whole before any command runs.
  quillory::NoFlushFileSystem plain;
  const std::string root = quillory::scratch() + "/ws";
  static_cast<void>(plain.make_dir(root, 0777));
  if (!quillory::command_fixture::write_fixture(plain, root)) {
    quillory::fail("setup", "the fixture could not be written", root);
  }
  auto unreadable = quillory::command_fixture::unreadable_files(plain, root);
  if (!unreadable.empty()) quillory::fail("setup", "the fixture does not read", unreadable.front());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillory::run_input(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
