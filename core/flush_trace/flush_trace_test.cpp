// The real file system's flushes reach the kernel, in the order that makes a write survive a
// power cut: a new file's data is flushed before the rename that puts it in place, the
// folder is flushed after the rename, after a new folder is made in it, after a file is
// removed from it, and after a new file is made in it before any of its files is opened to
// be written; a file found in place is flushed, then its folder; a folder or file found in
// place has the folder it is in flushed. The power-cut tests take a flush as done when the seam says so; this one
// runs a program that writes through the real file system under strace and reads the
// system calls themselves, matched to the files and folders by their descriptors' paths.
//
// Setting QUILLORY_TRACE_PRELOAD to a library preloads it into the traced program: with the
// no-op flush shim built beside this test, the flushes never reach the kernel and the test
// fails, as it does when a flush is taken out of the file system's source.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// One system call as strace printed it.
struct Syscall {
  std::string name;
  std::vector<std::string> args;
  long result = 0;
  std::string line;
};

// The calls between two step announcements of the driver.
struct Step {
  std::string name;
  std::vector<Syscall> calls;
};

// Splits strace's argument list at the commas between arguments, not inside a quoted
// string or a descriptor's path.
std::vector<std::string> split_args(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false;
  int angle = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      current += c;
      if (c == '\\' && i + 1 < text.size()) {
        current += text[++i];
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (c == '"') quoted = true;
    if (c == '<') ++angle;
    if (c == '>' && angle > 0) --angle;
    if (c == ',' && angle == 0) {
      args.push_back(current);
      current.clear();
      if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      continue;
    }
    current += c;
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

// "3</tmp/w/people>" or "AT_FDCWD</tmp>" -> the path; "" for anything else.
std::string fd_path(const std::string& arg) {
  const size_t open = arg.find('<');
  if (open == std::string::npos || arg.back() != '>') return {};
  return arg.substr(open + 1, arg.size() - open - 2);
}

std::string unquote(const std::string& arg) {
  if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return arg;
  return arg.substr(1, arg.size() - 2);
}

// The calls of a trace written with -f: each line starts with the thread's id, and a call
// interrupted by another thread's is printed in two halves, joined here.
std::vector<Syscall> parse_trace(const std::string& text) {
  static const std::regex kLine(R"(^(\w+)\((.*)\)\s+=\s+(-?\d+).*$)");
  static const std::regex kResumed(R"(^<\.\.\. (\w+) resumed>(.*)$)");
  std::vector<Syscall> calls;
  std::map<std::string, std::string> unfinished;  // thread -> first half
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string thread = line.substr(0, space);
    std::string rest = line.substr(line.find_first_not_of(' ', space));
    if (const size_t cut = rest.find(" <unfinished ...>"); cut != std::string::npos) {
      unfinished[thread] = rest.substr(0, cut);
      continue;
    }
    std::smatch resumed;
    if (std::regex_match(rest, resumed, kResumed)) {
      rest = unfinished[thread] + resumed[2].str();
      unfinished.erase(thread);
    }
    std::smatch call;
    if (!std::regex_match(rest, call, kLine)) continue;
    calls.push_back(Syscall{call[1].str(), split_args(call[2].str()), std::stol(call[3].str()),
                            line});
  }
  return calls;
}

// Cuts the calls at the driver's announcements: unlinkat(AT_FDCWD, ".../step-<name>", 0).
std::vector<Step> steps_of(const std::vector<Syscall>& calls) {
  std::vector<Step> steps;
  for (const Syscall& call : calls) {
    if (call.name == "unlinkat" && call.args.size() >= 2 && call.args[0].starts_with("AT_FDCWD")) {
      const std::string path = unquote(call.args[1]);
      const size_t marker = path.rfind("/step-");
      if (marker != std::string::npos) {
        steps.push_back(Step{path.substr(marker + 6), {}});
        continue;
      }
    }
    if (!steps.empty()) steps.back().calls.push_back(call);
  }
  return steps;
}

bool is_rename(const Syscall& call) {
  return call.name == "renameat" || call.name == "renameat2" || call.name == "rename";
}
bool is_flush(const Syscall& call) { return call.name == "fsync" || call.name == "fdatasync"; }

// Whether a flush of `path` succeeded among calls[from, to).
bool flushed(const std::vector<Syscall>& calls, size_t from, size_t to, const std::string& path) {
  for (size_t i = from; i < to && i < calls.size(); ++i) {
    if (is_flush(calls[i]) && calls[i].result == 0 && !calls[i].args.empty() &&
        fd_path(calls[i].args[0]) == path) {
      return true;
    }
  }
  return false;
}

// What each step must show at least, so that a trace that missed the calls cannot pass.
struct Expected {
  std::string step;
  size_t folders_made;
  size_t renames;
  size_t removals;
  // Files made in place (opened to be created, never there before).
  size_t files_made = 0;
  // Files found in place, flushed and then their folder.
  size_t in_place_files = 0;
  // Folders below the driver's own folder that the step must flush: where folders or files
  // found in place are.
  std::vector<std::string> flushed = {};
};

const std::vector<Expected> kExpected = {
    {"create", 1, 1, 0},            // people/, then the record
    {"update", 0, 1, 0},            // the record replaced
    {"unchanged", 0, 0, 0, 0, 1},   // the record found as it would be written
    {"delete", 3, 1, 0},            // system/, tombstones/, person/, then the tombstone
    {"attachment-write", 1, 1, 0},  // attachments/, then the file
    {"attachment-removal", 0, 0, 1},
    {"make-folder-all", 3, 0, 0},   // settings/, a/, b/ by path
    {"cache-new", 2, 0, 0, 1},      // cache/, data/, then the database file
    {"cache-found", 0, 0, 0, 0, 0, {"cache", "cache/data"}},
};

std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folder a path argument names an entry of: the descriptor's folder for a relative
// name, the name's own parent for an absolute one.
std::string folder_of(const std::string& dir_arg, const std::string& name) {
  if (name.starts_with("/")) return parent_of(name);
  return fd_path(dir_arg);
}

bool is_flag_set(const std::string& flags, std::string_view flag) {
  size_t at = 0;
  while ((at = flags.find(flag, at)) != std::string::npos) {
    const size_t end = at + flag.size();
    if ((at == 0 || flags[at - 1] == '|') && (end == flags.size() || flags[end] == '|')) return true;
    at = end;
  }
  return false;
}

// Whether the call opens a file of `folder` to create it if missing.
bool opens_to_write_in(const Syscall& call, const std::string& folder) {
  if (call.name != "openat" || call.args.size() < 3 || !is_flag_set(call.args[2], "O_CREAT")) {
    return false;
  }
  return folder_of(call.args[0], unquote(call.args[1])) == folder;
}

// Every broken rule of the trace, one line each; none when the flushes are all there.
// `work` is the driver's own folder, which the expected flushes are named below.
std::vector<std::string> flush_faults(const std::vector<Step>& steps, const std::string& work) {
  std::vector<std::string> faults;
  std::vector<std::string> names;
  for (const Step& step : steps) names.push_back(step.name);
  std::vector<std::string> wanted;
  for (const Expected& expected : kExpected) wanted.push_back(expected.step);
  wanted.push_back("end");
  if (names != wanted) {
    faults.push_back("the driver's steps are missing from the trace");
    return faults;
  }
  for (size_t s = 0; s < kExpected.size(); ++s) {
    const Step& step = steps[s];
    const Expected& expected = kExpected[s];
    const std::vector<Syscall>& calls = step.calls;
    size_t folders_made = 0;
    size_t renames = 0;
    size_t removals = 0;
    size_t files_made = 0;
    size_t in_place = 0;
    // A change of `folder`'s entries at calls[i] must be followed by a flush of it.
    auto flushed_after = [&](size_t i, const std::string& folder, const std::string& what) {
      if (flushed(calls, i + 1, calls.size(), folder)) return;
      faults.push_back(step.name + ": " + what + " is not followed by a flush of " + folder + ": " +
                       calls[i].line);
    };
    for (size_t i = 0; i < calls.size(); ++i) {
      const Syscall& call = calls[i];
      if (call.args.empty()) continue;
      if (call.name == "mkdir" && call.result == 0) {
        ++folders_made;
        const std::string path = unquote(call.args[0]);
        flushed_after(i, parent_of(path), "the new folder " + path);
        continue;
      }
      if (call.name == "openat" && call.result >= 0 && call.args.size() >= 3) {
        if (!is_flag_set(call.args[2], "O_CREAT") || !is_flag_set(call.args[2], "O_EXCL")) continue;
        ++files_made;
        const std::string name = unquote(call.args[1]);
        const std::string folder = folder_of(call.args[0], name);
        // Its name is flushed into the folder before any file there is opened to be
        // written again, the new one included.
        size_t next = i + 1;
        while (next < calls.size() && !opens_to_write_in(calls[next], folder)) ++next;
        if (!flushed(calls, i + 1, next, folder)) {
          faults.push_back(step.name + ": the new file " + name +
                           " is not flushed into " + folder + " before the folder's next file is opened: " +
                           call.line);
        }
        continue;
      }
      if (expected.in_place_files > 0 && is_flush(call) && call.result == 0) {
        const std::string file = fd_path(call.args[0]);
        if (!std::filesystem::is_regular_file(file)) continue;
        ++in_place;
        flushed_after(i, parent_of(file), "the flush of " + file + " found in place");
        continue;
      }
      if (call.result != 0 || call.args.size() < 2) continue;
      const std::string dir = fd_path(call.args[0]);
      const std::string name = unquote(call.args[1]);
      if (is_rename(call) && call.args.size() >= 4) {
        ++renames;
        const std::string to = fd_path(call.args[2]) + "/" + unquote(call.args[3]);
        if (!flushed(calls, 0, i, dir + "/" + name)) {
          faults.push_back(step.name + ": " + to + " is renamed into place from a file never flushed: " +
                           call.line);
        }
        flushed_after(i, dir, "the rename to " + to);
      } else if (call.name == "mkdirat") {
        ++folders_made;
        flushed_after(i, dir, "the new folder " + dir + "/" + name);
      } else if (call.name == "unlinkat") {
        ++removals;
        flushed_after(i, dir, "the removal of " + dir + "/" + name);
      }
    }
    if (folders_made < expected.folders_made || renames < expected.renames ||
        removals < expected.removals || files_made < expected.files_made) {
      faults.push_back(step.name + ": the trace shows " + std::to_string(folders_made) +
                       " folders made, " + std::to_string(renames) + " renames, " +
                       std::to_string(removals) + " removals and " + std::to_string(files_made) +
                       " files made, fewer than the step makes");
    }
    if (in_place < expected.in_place_files) {
      faults.push_back(step.name + ": " + std::to_string(in_place) + " of the " +
                       std::to_string(expected.in_place_files) +
                       " files found in place are flushed");
    }
    for (const std::string& folder : expected.flushed) {
      const std::string path = work + "/" + folder;
      if (!flushed(calls, 0, calls.size(), path)) {
        faults.push_back(step.name + ": " + path + ", found in place, is not flushed");
      }
    }
  }
  return faults;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "flush-trace-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = std::filesystem::canonical(pattern).string();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TracedRun {
  int status = -1;  // the driver's exit status as strace passes it on
  std::string trace;
  std::string output;
};

// Runs the driver under strace in `folder`, with `preload` (if any) preloaded into it.
TracedRun run_traced(const std::string& folder, const std::string& preload) {
  const std::string trace = folder + "/trace.txt";
  const std::string log = folder + "/driver.log";
  const std::string work = folder + "/driver";
  std::filesystem::create_directory(work);
  std::vector<std::string> args = {"strace", "-f", "-qq", "-y", "-s", "4096", "-e",
                                   "trace=fsync,fdatasync,rename,renameat,renameat2,unlinkat,"
                                   "mkdirat,mkdir,openat",
                                   "-e", "signal=none", "-o", trace};
  if (!preload.empty()) args.insert(args.end(), {"-E", "LD_PRELOAD=" + preload});
  args.insert(args.end(), {QUILLORY_FLUSH_TRACE_DRIVER, work});

  // A traced program cannot look for leaks (LeakSanitizer stops it with ptrace of its own).
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=detect_leaks=0";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view variable(*entry);
    if (variable.starts_with("ASAN_OPTIONS=")) {
      asan = std::string(variable) + ":detect_leaks=0";
    } else if (!variable.starts_with("LD_PRELOAD=")) {
      env.emplace_back(variable);
    }
  }
  env.push_back(asan);

  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : env) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  TracedRun run;
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "strace", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.output = "strace could not be started (scripts/setup installs it)";
    return run;
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.trace = read_all(trace);
  run.output = read_all(log);
  return run;
}

std::string lines(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& fault : faults) out += "\n  " + fault;
  return out;
}

TEST(FlushTraceTest, EveryWriteFlushesTheFileBeforeItsRenameAndTheFolderAfterItsChange) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const char* preload = std::getenv("QUILLORY_TRACE_PRELOAD");
  const TracedRun run = run_traced(folder.path(), preload != nullptr ? preload : "");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<Step> steps = steps_of(parse_trace(run.trace));
  const std::vector<std::string> faults = flush_faults(steps, folder.path() + "/driver");
  EXPECT_TRUE(faults.empty()) << faults.size() << " flushes missing from the trace:" << lines(faults);
  size_t flushes = 0;
  for (const Step& step : steps) {
    for (const Syscall& call : step.calls) flushes += is_flush(call) ? 1 : 0;
  }
  std::cout << "flush trace: " << steps.size() - 1 << " steps, " << flushes
            << " flushes reached the kernel\n";
}

// The check sees the calls, not the program's word for them: with fsync and fdatasync made
// to answer success without the call, every rename and every new folder is found unflushed.
TEST(FlushTraceTest, FlushesThatNeverReachTheKernelAreFound) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const TracedRun run = run_traced(folder.path(), QUILLORY_NOOP_FLUSH_SHIM);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> faults =
      flush_faults(steps_of(parse_trace(run.trace)), folder.path() + "/driver");
  size_t changes = 0;
  for (const Expected& expected : kExpected) {
    changes += expected.folders_made + 2 * expected.renames + expected.removals +
               expected.files_made + expected.in_place_files + expected.flushed.size();
  }
  EXPECT_GE(faults.size(), changes) << lines(faults);
}

TEST(FlushTraceTest, TheTraceIsReadAcrossThreadsAndDescriptorPaths) {
  const std::string trace =
      "7 mkdirat(3</w>, \"people\", 0777) = 0\n"
      "7 fsync(3</w> <unfinished ...>\n"
      "8 unlinkat(AT_FDCWD</>, \"/x/step-update\", 0) = -1 ENOENT (No such file or directory)\n"
      "7 <... fsync resumed>) = 0\n"
      "7 renameat2(4</w/a, b>, \".t\", 4</w/a, b>, \"r.md\", RENAME_NOREPLACE) = 0\n";
  const std::vector<Syscall> calls = parse_trace(trace);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].name, "unlinkat");
  EXPECT_EQ(calls[1].result, -1);
  EXPECT_EQ(calls[2].name, "fsync");
  EXPECT_EQ(fd_path(calls[2].args[0]), "/w");
  EXPECT_EQ(calls[3].args.size(), 5u);
  EXPECT_EQ(fd_path(calls[3].args[2]), "/w/a, b");
  EXPECT_EQ(unquote(calls[3].args[3]), "r.md");
  const std::vector<Step> steps = steps_of(calls);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].name, "update");
  EXPECT_EQ(steps[0].calls.size(), 2u);
}

}  // namespace
