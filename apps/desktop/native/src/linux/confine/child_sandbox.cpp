#include "linux/confine/child_sandbox.h"

#include <fcntl.h>
#include <link.h>
#include <linux/capability.h>
#include <linux/close_range.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "linux/confine/exec_gate.h"

namespace quillory {
namespace {

using Failure = Result<std::unique_ptr<ChildSandbox>, std::string>;

// Landlock's interface as of its ABI 7, spelled out here because the C library's headers
// may be older than the kernel the program runs on.
namespace landlock {
constexpr unsigned kCreateRulesetVersion = 1U << 0;
constexpr int kRulePathBeneath = 1;

constexpr std::uint64_t kExecute = 1ULL << 0;
constexpr std::uint64_t kReadFile = 1ULL << 2;
constexpr std::uint64_t kReadDir = 1ULL << 3;
constexpr std::uint64_t kAbi1Rights = (1ULL << 13) - 1;  // execute through make-symlink
constexpr std::uint64_t kRefer = 1ULL << 13;              // ABI 2
constexpr std::uint64_t kTruncate = 1ULL << 14;           // ABI 3
constexpr std::uint64_t kIoctlDev = 1ULL << 15;           // ABI 5
constexpr std::uint64_t kBindTcp = 1ULL << 0;             // ABI 4
constexpr std::uint64_t kConnectTcp = 1ULL << 1;          // ABI 4
constexpr std::uint64_t kScopeAbstractUnixSocket = 1ULL << 0;  // ABI 6
constexpr std::uint64_t kScopeSignal = 1ULL << 1;              // ABI 6

struct RulesetAttr {
  std::uint64_t handled_access_fs;
  std::uint64_t handled_access_net;
  std::uint64_t scoped;
};

struct __attribute__((packed)) PathBeneathAttr {
  std::uint64_t allowed_access;
  std::int32_t parent_fd;
};

// Every file system right the running kernel knows: what is handled and not granted is
// refused, so a right left out here would be a right the child keeps.
std::uint64_t file_system_rights(long abi) {
  std::uint64_t rights = kAbi1Rights;
  if (abi >= 2) rights |= kRefer;
  if (abi >= 3) rights |= kTruncate;
  if (abi >= 5) rights |= kIoctlDev;
  return rights;
}

Result<Unit, std::string> allow(int ruleset, int fd, std::uint64_t rights) {
  const PathBeneathAttr rule{rights, fd};
  if (::syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0U) != 0) {
    return Result<Unit, std::string>::failure(os_error_text("landlock_add_rule", errno));
  }
  return Unit{};
}

// Reading beneath `path` (a folder) or of it (a file); a path that is not there grants
// nothing.
Result<Unit, std::string> allow_reading(int ruleset, const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) return Unit{};
  if (S_ISDIR(status.st_mode)) return allow(ruleset, fd.get(), kReadFile | kReadDir);
  if (S_ISREG(status.st_mode)) return allow(ruleset, fd.get(), kReadFile);
  return Unit{};
}
}  // namespace landlock

// Where the system keeps the libraries the loader at `interpreter` loads: its own folder,
// both under /usr and under / (one folder where /usr is merged, two where it is not).
std::vector<std::filesystem::path> library_folders(const std::filesystem::path& interpreter) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(interpreter, error);
  if (error) return {};
  const std::string folder = real.parent_path().string();
  constexpr std::string_view kUsr = "/usr/";
  const std::string twin = folder.starts_with(kUsr) ? folder.substr(kUsr.size() - 1) : "/usr" + folder;
  return {folder, twin};
}

// Stand-ins for what the filter compares with and only the child knows: its process id and
// the descriptor of its exec gate's channel. The filter is built before the fork, and the
// child writes the real values into its copy; neither a process id (they stop at 2^22) nor a
// descriptor reaches these.
constexpr std::uint32_t kOwnProcessId = 0x7ffffff1;
constexpr std::uint32_t kGateChannel = 0x7ffffff2;
constexpr std::uint32_t kStandIns[] = {kOwnProcessId, kGateChannel};

// Argument `argument` (from 0) equal to `datum`; or with none of the bits of `mask` set.
scmp_arg_cmp is(unsigned argument, std::uint64_t datum) { return {argument, SCMP_CMP_EQ, datum, 0}; }
scmp_arg_cmp none_of(unsigned argument, std::uint64_t mask) { return {argument, SCMP_CMP_MASKED_EQ, mask, 0}; }

class FilterBuilder {
 public:
  FilterBuilder() : context_(seccomp_init(SCMP_ACT_ERRNO(EPERM))) {}
  FilterBuilder(const FilterBuilder&) = delete;
  FilterBuilder& operator=(const FilterBuilder&) = delete;
  ~FilterBuilder() {
    if (context_ != nullptr) seccomp_release(context_);
  }

  // Adds `action` for `name` when every comparison holds. A name the library does not know
  // is a fault here; one this architecture lacks needs no rule.
  void add(const std::string& name, std::uint32_t action, const std::vector<scmp_arg_cmp>& comparisons = {}) {
    if (!error_.empty()) return;
    const int number = seccomp_syscall_resolve_name(name.c_str());
    if (number == __NR_SCMP_ERROR) {
      error_ = "unknown system call " + name;
      return;
    }
    if (number < 0) return;
    const int added = seccomp_rule_add_array(context_, action, number, static_cast<unsigned>(comparisons.size()),
                                             comparisons.empty() ? nullptr : comparisons.data());
    if (added != 0) error_ = os_error_text("seccomp_rule_add " + name, -added);
  }

  Result<std::vector<sock_filter>, std::string> build();

 private:
  scmp_filter_ctx context_;
  std::string error_;
};

Result<std::vector<sock_filter>, std::string> FilterBuilder::build() {
  using Built = Result<std::vector<sock_filter>, std::string>;
  if (context_ == nullptr) return Built::failure("seccomp_init failed");
  if (!error_.empty()) return Built::failure(error_);
  // A call made through another architecture's entry (int 0x80, x32) ends the process.
  if (const int set = seccomp_attr_set(context_, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS); set != 0) {
    return Built::failure(os_error_text("seccomp_attr_set", -set));
  }
  FileDescriptor out(::memfd_create("quillory-seccomp-filter", MFD_CLOEXEC));
  if (out.get() < 0) return Built::failure(os_error_text("memfd_create", errno));
  if (const int exported = seccomp_export_bpf(context_, out.get()); exported != 0) {
    return Built::failure(os_error_text("seccomp_export_bpf", -exported));
  }
  const off_t size = ::lseek(out.get(), 0, SEEK_END);
  if (size <= 0 || size % static_cast<off_t>(sizeof(sock_filter)) != 0 ||
      size > static_cast<off_t>(BPF_MAXINSNS * sizeof(sock_filter))) {
    return Built::failure("seccomp_export_bpf: a program of " + std::to_string(size) + " bytes");
  }
  std::vector<sock_filter> program(static_cast<size_t>(size) / sizeof(sock_filter));
  if (::pread(out.get(), program.data(), static_cast<size_t>(size), 0) != size) {
    return Built::failure(os_error_text("pread", errno));
  }
  return program;
}

// The comparisons of `call`, its own process id as the stand-in for it.
std::vector<scmp_arg_cmp> comparisons_of(const AllowedCall& call) {
  std::vector<scmp_arg_cmp> comparisons;
  for (const CallArgument& argument : call.when) {
    switch (argument.test) {
      case CallArgument::Test::Equals:
        comparisons.push_back(is(argument.index, argument.value));
        break;
      case CallArgument::Test::HasNoneOf:
        comparisons.push_back(none_of(argument.index, argument.value));
        break;
      case CallArgument::Test::IsOwnProcessId:
        comparisons.push_back(is(argument.index, kOwnProcessId));
        break;
    }
  }
  return comparisons;
}

// The filter: the child's own last step before its exec, then the calls `allowed` names;
// every other call fails with EPERM, also one this build's libseccomp has no name for, so a
// newer kernel opens nothing.
Result<std::vector<sock_filter>, std::string> build_filter(const std::vector<AllowedCall>& allowed) {
  using Built = Result<std::vector<sock_filter>, std::string>;
  FilterBuilder filter;
  // The gate's listener handed over on its own channel (the program has no socket of its own).
  filter.add("sendmsg", SCMP_ACT_ALLOW, {is(0, kGateChannel)});
  for (const AllowedCall& call : allowed) filter.add(call.name, SCMP_ACT_ALLOW, comparisons_of(call));
  // Every exec waits at the parent's gate (exec_gate.h), which lets the child's own through
  // and refuses every later one.
  for (const char* name : {"execve", "execveat"}) filter.add(name, SCMP_ACT_NOTIFY);
  Built built = filter.build();
  if (!built.ok()) return built;
  // The child writes its own values where the stand-ins are compared (calls may share one
  // comparison), so each must stand in equality tests, and only there; each one the rules
  // compare with must be in the filter.
  const bool own_process_compared = std::any_of(allowed.begin(), allowed.end(), [](const AllowedCall& call) {
    return std::any_of(call.when.begin(), call.when.end(),
                       [](const CallArgument& argument) { return argument.test == CallArgument::Test::IsOwnProcessId; });
  });
  for (const std::uint32_t stand_in : kStandIns) {
    size_t tests = 0;
    for (const sock_filter& instruction : built.value()) {
      if (instruction.k != stand_in) continue;
      if (instruction.code != (BPF_JMP | BPF_JEQ | BPF_K)) return Built::failure("the filter uses a stand-in otherwise");
      ++tests;
    }
    if (tests == 0 && (stand_in != kOwnProcessId || own_process_compared)) {
      return Built::failure("the filter lost a stand-in's test");
    }
  }
  return built;
}

// Whether the kernel filters system calls with seccomp and can refuse one with an errno.
bool seccomp_filters_available() {
  if (::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) < 0) return false;
  for (std::uint32_t action : {SECCOMP_RET_ERRNO, SECCOMP_RET_KILL_PROCESS}) {
    if (::syscall(SYS_seccomp, SECCOMP_GET_ACTION_AVAIL, 0U, &action) != 0) return false;
  }
  return true;
}

bool read_at(int fd, void* data, size_t size, off_t offset) {
  return ::pread(fd, data, size, offset) == static_cast<ssize_t>(size);
}

// Async-signal-safe from here on: these run in the child.

char* const kNoEnvironment[] = {nullptr};

// None in any set, and none to gain when the program runs, even as root: the bounding set
// goes first, while this process may still change it. Where it may not (no CAP_SETPCAP),
// what root regains at exec is bounded by that set, and Landlock and the filter hold
// whatever it holds.
bool drop_capabilities() {
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  for (int capability = 0; capability < 64; ++capability) {
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 && errno == EINVAL) break;
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return ::syscall(SYS_capset, &header, none) == 0;
}

}  // namespace

Result<std::optional<std::filesystem::path>, std::string> program_interpreter(const std::filesystem::path& program) {
  using Answer = Result<std::optional<std::filesystem::path>, std::string>;
  FileDescriptor fd(::open(program.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    return Answer::failure(os_error_text("open " + program.string(), error));
  }
  ElfW(Ehdr) header{};
  if (!read_at(fd.get(), &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_phentsize != sizeof(ElfW(Phdr))) {
    return Answer::failure(program.string() + " is no ELF program of this machine");
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!read_at(fd.get(), &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment))) {
      return Answer::failure(program.string() + ": a program header past its end");
    }
    if (segment.p_type != PT_INTERP) continue;
    std::string path(segment.p_filesz, '\0');
    if (segment.p_filesz < 2 || segment.p_filesz > PATH_MAX ||
        !read_at(fd.get(), path.data(), path.size(), static_cast<off_t>(segment.p_offset)) ||
        path.back() != '\0' || path.front() != '/') {
      return Answer::failure(program.string() + ": no usable loader path");
    }
    path.pop_back();
    return std::optional<std::filesystem::path>(path.c_str());
  }
  return std::optional<std::filesystem::path>();
}

Result<std::unique_ptr<ChildSandbox>, std::string> ChildSandbox::prepare(const std::filesystem::path& program,
                                                                    const std::vector<std::filesystem::path>& readable,
                                                                    const std::vector<AllowedCall>& allowed) {
  const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, landlock::kCreateRulesetVersion);
  if (abi < 1) {
    return Failure::failure(errno == ENOSYS      ? "the kernel has no Landlock"
                            : errno == EOPNOTSUPP ? "Landlock is turned off in the kernel"
                                                  : os_error_text("landlock_create_ruleset", errno));
  }
  if (!seccomp_filters_available()) return Failure::failure("the kernel has no seccomp filters");
  if (Result<Unit, std::string> gate = exec_gate_support(); !gate.ok()) {
    return Failure::failure(std::move(gate).error());
  }

  std::unique_ptr<ChildSandbox> sandbox(new ChildSandbox());
  sandbox->program_fd_.reset(::open(program.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (!sandbox->program_fd_.valid() || ::fstat(sandbox->program_fd_.get(), &status) != 0) {
    const int error = errno;
    return Failure::failure(os_error_text("open " + program.string(), error));
  }
  if (!S_ISREG(status.st_mode)) return Failure::failure(program.string() + " is not a file");
  sandbox->prepared_files_.push_back({program, status.st_dev, status.st_ino});
  Result<std::optional<std::filesystem::path>, std::string> interpreter = program_interpreter(program);
  if (!interpreter.ok()) return Failure::failure(std::move(interpreter).error());

  const landlock::RulesetAttr handled{
      landlock::file_system_rights(abi),
      abi >= 4 ? landlock::kBindTcp | landlock::kConnectTcp : 0,
      abi >= 6 ? landlock::kScopeAbstractUnixSocket | landlock::kScopeSignal : 0,
  };
  sandbox->ruleset_fd_.reset(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0U)));
  if (!sandbox->ruleset_fd_.valid()) return Failure::failure(os_error_text("landlock_create_ruleset", errno));
  const int ruleset = sandbox->ruleset_fd_.get();
  constexpr std::uint64_t kRun = landlock::kReadFile | landlock::kExecute;
  if (auto ruled = landlock::allow(ruleset, sandbox->program_fd_.get(), kRun); !ruled.ok()) {
    return Failure::failure(std::move(ruled).error());
  }
  std::vector<std::filesystem::path> reading = readable;
  reading.emplace_back("/etc/ld.so.cache");
  if (interpreter.value()) {
    // The kernel opens the loader to run it, so it needs the right to run too.
    FileDescriptor loader(::open(interpreter.value()->c_str(), O_PATH | O_CLOEXEC));
    struct stat loader_status {};
    if (loader.get() < 0 || ::fstat(loader.get(), &loader_status) != 0) {
      const int error = errno;
      return Failure::failure(os_error_text("open " + interpreter.value()->string(), error));
    }
    sandbox->prepared_files_.push_back({*interpreter.value(), loader_status.st_dev, loader_status.st_ino});
    if (auto ruled = landlock::allow(ruleset, loader.get(), kRun); !ruled.ok()) {
      return Failure::failure(std::move(ruled).error());
    }
    for (std::filesystem::path& folder : library_folders(*interpreter.value())) reading.push_back(std::move(folder));
  }
  for (const std::filesystem::path& path : reading) {
    if (auto ruled = landlock::allow_reading(ruleset, path); !ruled.ok()) {
      return Failure::failure(std::move(ruled).error());
    }
  }

  Result<std::vector<sock_filter>, std::string> filter = build_filter(allowed);
  if (!filter.ok()) return Failure::failure(std::move(filter).error());
  sandbox->filter_length_ = static_cast<unsigned short>(filter->size());
  sandbox->filter_ = std::make_unique<sock_filter[]>(filter->size());
  std::memcpy(sandbox->filter_.get(), filter->data(), filter->size() * sizeof(sock_filter));
  return sandbox;
}

ChildSandbox::~ChildSandbox() = default;

bool ChildSandbox::current() const {
  const auto same = [](const FileIdentity& identity) {
    struct stat status {};
    return ::stat(identity.path.c_str(), &status) == 0 && status.st_dev == identity.device &&
           status.st_ino == identity.inode;
  };
  return std::all_of(prepared_files_.begin(), prepared_files_.end(), same);
}

const char* ChildSandbox::enter_and_exec(char* const argv[], int gate_channel) const noexcept {
  if (::chdir("/") != 0) return "chdir";
  if (!drop_capabilities()) return "capset";
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return "no new privileges";
  if (::syscall(SYS_landlock_restrict_self, ruleset_fd_.get(), 0U) != 0) return "landlock_restrict_self";
  // Only the standard three reach the program: the program file's descriptor, the gate's
  // channel and whatever the parent's other threads had open close at the exec.
  if (::syscall(SYS_close_range, 3U, UINT_MAX, static_cast<unsigned>(CLOSE_RANGE_CLOEXEC)) != 0) return "close_range";
  // This copy of the filter is the child's own (the fork copied the memory).
  const std::uint32_t values[] = {static_cast<std::uint32_t>(::getpid()), static_cast<std::uint32_t>(gate_channel)};
  static_assert(std::size(values) == std::size(kStandIns));
  sock_filter* const filter = filter_.get();
  for (unsigned short i = 0; i < filter_length_; ++i) {
    if (filter[i].code != (BPF_JMP | BPF_JEQ | BPF_K)) continue;
    for (size_t s = 0; s < std::size(kStandIns); ++s) {
      if (filter[i].k == kStandIns[s]) filter[i].k = values[s];
    }
  }
  const sock_fprog program{filter_length_, filter};
  const long listener = ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
  if (listener < 0) return "seccomp";
  // From here until the exec this process makes no call the gate sees, so the first exec
  // it stops is this one.
  if (!hand_over_exec_gate(gate_channel, static_cast<int>(listener))) return "handing over the exec gate";
  // By its descriptor: the file opened when the sandbox was prepared, which Landlock lets run.
  ::syscall(SYS_execveat, static_cast<long>(program_fd_.get()), "", argv, kNoEnvironment, static_cast<long>(AT_EMPTY_PATH));
  return "execveat";
}

}  // namespace quillory
