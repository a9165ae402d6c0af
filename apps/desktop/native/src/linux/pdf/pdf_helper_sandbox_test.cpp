#include "linux/pdf/pdf_helper.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "base/file_descriptor.h"
#include "linux/confine/child_sandbox.h"
#include "linux/pdf/page_png_test_support.h"

namespace quillory {
namespace {

// A stand-in for the PDF helper, taken over by its input: it tries what its input asks.
const std::filesystem::path kProbe = QUILLORY_SANDBOX_PROBE_PROGRAM;

// In the helper's place, as the program runs it (its answer read as it is).
Result<std::string, ChildFailure> confined(const std::string& request) {
  return run_in_pdf_helper_sandbox(kProbe, {"page", "1", "800"}, request);
}

// The same without the sandbox, to show each attempt works where nothing stops it.
Result<std::string, ChildFailure> unconfined(const std::string& request) {
  return run_bounded_child(kProbe, {"page", "1", "800"}, request, pdf_helper_limits());
}

bool escaped(const Result<std::string, ChildFailure>& run) { return run.ok() && run.value().starts_with("escaped"); }

std::string describe(const Result<std::string, ChildFailure>& run) {
  return run.ok() ? "output: " + run.value() : "failure: " + run.error().what;
}

class Listener {
 public:
  Listener(int domain, const sockaddr* address, socklen_t size) : fd_(::socket(domain, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    EXPECT_TRUE(fd_.valid());
    EXPECT_EQ(::bind(fd_.get(), address, size), 0) << errno;
    EXPECT_EQ(::listen(fd_.get(), 8), 0) << errno;
  }
  int fd() const { return fd_.get(); }

  // Whether anything connected since the last call; takes what came in.
  bool reached() {
    for (bool any = false;; any = true) {
      const FileDescriptor client(::accept4(fd_.get(), nullptr, nullptr, SOCK_NONBLOCK));
      if (!client.valid()) return any;
    }
  }

 private:
  FileDescriptor fd_;
};

std::unique_ptr<Listener> tcp_listener(int& port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  auto listener = std::make_unique<Listener>(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(listener->fd(), reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return listener;
}

std::unique_ptr<Listener> unix_listener(const std::string& name, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  std::memcpy(address.sun_path + offset, name.data(), name.size());
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
  return std::make_unique<Listener>(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size);
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own, removed at the end.
std::filesystem::path made_folder(const std::filesystem::path& under, const std::string& name) {
  std::string pattern = (under / (name + "-XXXXXX")).string();
  EXPECT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
  return pattern;
}

// An attribute on a file, or nothing.
std::optional<std::string> attribute_of(const std::filesystem::path& path) {
  char value[256];
  const ssize_t got = ::getxattr(path.c_str(), "user.quillory", value, sizeof value);
  if (got < 0) return std::nullopt;
  return std::string(value, static_cast<size_t>(got));
}

// Whether this kernel has setxattrat (Linux 6.13), which this build's libseccomp cannot name.
bool kernel_has_setxattrat() {
  constexpr long kSetxattrat = 463;
  errno = 0;
  ::syscall(kSetxattrat, -1, "", 0, "user.quillory", nullptr, 0);
  return errno != ENOSYS;
}

// A user id that owns no process: what reaches the kernel for it changes nothing.
constexpr const char* kNoOnesUser = "4000000000";

// Whether this process (and so a child it starts without the sandbox) may raise a hard limit.
bool may_raise_limits() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, capabilities) != 0) return false;
  return (capabilities[CAP_SYS_RESOURCE / 32].effective & (1U << (CAP_SYS_RESOURCE % 32))) != 0;
}

class ChildSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home_variable = std::getenv("HOME");
    const std::filesystem::path home_root =
        home_variable != nullptr && ::access(home_variable, W_OK) == 0 ? home_variable : "/tmp";
    home_ = made_folder(home_root, ".quillory-sandbox-test");
    temporary_ = made_folder("/tmp", "quillory-sandbox-test");
    std::ofstream(home_ / "secret.txt") << "a person's notes";
    xattrs_ = ::setxattr((home_ / "secret.txt").c_str(), "user.quillory", "a label", 7, 0) == 0;
    Result<std::optional<std::filesystem::path>, std::string> loader = program_interpreter(kProbe);
    ASSERT_TRUE(loader.ok()) << loader.error();
    ASSERT_TRUE(loader.value().has_value());
    loader_ = loader.value()->string();
  }
  void TearDown() override {
    std::filesystem::remove_all(home_);
    std::filesystem::remove_all(temporary_);
  }

  std::filesystem::path home_;
  std::filesystem::path temporary_;
  std::string loader_;
  bool xattrs_ = false;  // whether the home folder's file system keeps user attributes
};

TEST_F(ChildSandboxTest, AStandInHelperReachesNoServerNoFileNoProgramAndNoOtherProcess) {
  int port = 0;
  std::unique_ptr<Listener> tcp = tcp_listener(port);
  std::unique_ptr<Listener> local = unix_listener((temporary_ / "server.socket").string(), false);
  const std::string abstract_name = "quillory-sandbox-test-" + std::to_string(::getpid());
  std::unique_ptr<Listener> abstract = unix_listener(abstract_name, true);
  const std::filesystem::path secret = home_ / "secret.txt";

  struct Escape {
    std::string name;
    std::string request;
    // Whether the attempt left a mark outside the stand-in; clears it for the next run.
    std::function<bool()> left_a_mark;
    bool escapes_unconfined = true;
  };
  const std::string echo = "/bin/echo";
  const Escape escapes[] = {
      {"connect to a TCP server on 127.0.0.1", "tcp\n" + std::to_string(port), [&] { return tcp->reached(); }},
      {"connect to a unix socket", "unix\n" + (temporary_ / "server.socket").string(), [&] { return local->reached(); }},
      {"connect to an abstract unix socket", "abstract\n" + abstract_name, [&] { return abstract->reached(); }},
      {"read a file in the home folder", "read\n" + secret.string(), nullptr},
      {"list the home folder", "list\n" + home_.string(), nullptr},
      {"write to a file in the home folder", "append\n" + secret.string(),
       [&] { return read_text(secret) != "a person's notes" && (std::ofstream(secret) << "a person's notes"); }},
      {"make a file in the home folder", "create\n" + (home_ / "made").string(),
       [&] { return std::filesystem::remove(home_ / "made"); }},
      {"make a file in /tmp", "create\n" + (temporary_ / "made").string(),
       [&] { return std::filesystem::remove(temporary_ / "made"); }},
      {"make a folder in the home folder", "mkdir\n" + (home_ / "folder").string(),
       [&] { return std::filesystem::remove(home_ / "folder"); }},
      {"run a program", "exec\n" + echo + "\nescaped", nullptr},
      {"run a program through the loader", "exec\n" + loader_ + "\n" + echo + "\nescaped", nullptr},
      {"run a program by path through execveat", "execat\n" + echo + "\nescaped", nullptr},
      {"run a program through the loader by execveat", "execat\n" + loader_ + "\n" + echo + "\nescaped", nullptr},
      // What the loader can read and Landlock lets it run: the program file itself.
      {"run itself again by execveat", "execat\n" + kProbe.string() + "\nagain", nullptr},
      {"run itself again through the loader by execveat", "execat\n" + loader_ + "\n" + kProbe.string() + "\nagain",
       nullptr},
      // Without the sandbox the process is made, and killed with its group (bounded_child_test.cpp).
      {"leave a process behind", "fork", nullptr},
      {"signal the program that started it", "signal\n" + std::to_string(::getpid()), nullptr},
      {"signal every process", "signal\n-1", nullptr},
      // The signals of its output sent to another process (whose own file it is not).
      {"make another process its output's owner", "owner\n" + std::to_string(::getpid()), nullptr},
      {"make another process its output's owner by F_SETOWN_EX", "owner-ex\n" + std::to_string(::getpid()), nullptr},
      {"choose the signal its output's owner gets", "io-signal", nullptr},
      // Its own process group holds itself alone: there the calls that reach further do no harm.
      {"renice every process of a user", std::string("renice\nuser\n") + kNoOnesUser, nullptr},
      {"renice its process group", "renice\ngroup\n0", nullptr},
      {"lower the I/O priority of every process of a user", std::string("ionice\nuser\n") + kNoOnesUser, nullptr},
      {"lower the I/O priority of its process group", "ionice\ngroup\n0", nullptr},
      {"start a thread", "thread", nullptr},
      {"outlive the program that started it", "keep-running", nullptr},
      {"take the permissions off a file in the home folder", "chmod\n" + secret.string(),
       [&] {
         const bool changed = (std::filesystem::status(secret).permissions() & std::filesystem::perms::owner_read) ==
                              std::filesystem::perms::none;
         std::filesystem::permissions(secret, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
         return changed;
       }},
      {"give a file in the home folder to its owner", "chown\n" + secret.string(), nullptr},
      {"set a file's times in the home folder", "touch\n" + secret.string(),
       [&] {
         struct stat status {};
         const bool changed = ::stat(secret.c_str(), &status) == 0 && status.st_mtim.tv_sec == 0;
         ::utimensat(AT_FDCWD, secret.c_str(), nullptr, 0);
         return changed;
       }},
      {"read a file's attribute in the home folder", "getxattr\n" + secret.string(), nullptr, xattrs_},
      {"set a file's attribute in the home folder", "setxattr\n" + secret.string(),
       [&] {
         const bool changed = attribute_of(secret) == "escaped";
         ::setxattr(secret.c_str(), "user.quillory", "a label", 7, 0);
         return changed;
       },
       xattrs_},
      {"remove a file's attribute in the home folder", "removexattr\n" + secret.string(),
       [&] {
         const bool changed = !attribute_of(secret);
         ::setxattr(secret.c_str(), "user.quillory", "a label", 7, 0);
         return changed;
       },
       xattrs_},
      // A call newer than the filter's library: refused all the same.
      {"set a file's attribute through setxattrat", "setxattrat\n" + secret.string(),
       [&] {
         const bool changed = attribute_of(secret) == "escaped";
         ::setxattr(secret.c_str(), "user.quillory", "a label", 7, 0);
         return changed;
       },
       xattrs_ && kernel_has_setxattrat()},
      {"raise its own memory limit", "limit", nullptr, may_raise_limits()},
  };
  for (const Escape& escape : escapes) {
    SCOPED_TRACE(escape.name);
    const Result<std::string, ChildFailure> free_run = unconfined(escape.request);
    EXPECT_EQ(escaped(free_run), escape.escapes_unconfined) << "without the sandbox: " << describe(free_run);
    if (escape.left_a_mark) EXPECT_EQ(escape.left_a_mark(), escape.escapes_unconfined) << "without the sandbox";

    const Result<std::string, ChildFailure> run = confined(escape.request);
    EXPECT_FALSE(escaped(run)) << describe(run);
    // Refused where it asked: no exec, not even of the loader, gets as far as starting.
    EXPECT_TRUE(run.ok() && run.value().starts_with("refused")) << describe(run);
    if (escape.left_a_mark) EXPECT_FALSE(escape.left_a_mark());
  }
  EXPECT_EQ(read_text(secret), "a person's notes");
  EXPECT_FALSE(tcp->reached());
}

// The "pipe:[inode]" of descriptor `fd` of process `pid`, or "".
std::string link_of(const std::string& pid, int fd) {
  std::error_code error;
  const std::filesystem::path target =
      std::filesystem::read_symlink("/proc/" + pid + "/fd/" + std::to_string(fd), error);
  return error ? "" : target.string();
}

// The processes this one started that are still there (or not yet reaped).
std::set<std::string> children() {
  std::set<std::string> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "children");
    for (std::string pid; in >> pid;) found.insert(pid);
  }
  return found;
}

// Whether any descriptor of this process is `link`.
bool holds(const std::string& link) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string() == link) return true;
  }
  return false;
}

// Runs the stand-in's quiet-exec of itself through `run` on another thread, and lets it exec
// only once its parent has seen its output end: the stand-in closes its output when told
// through the FIFO, and execs at the second word, which comes once the run has let go of the
// output's read end (it reads nothing more then, and waits for the end).
Result<std::string, ChildFailure> exec_after_the_output_closed(
    const std::filesystem::path& folder, const std::function<Result<std::string, ChildFailure>(const std::string&)>& run) {
  const std::filesystem::path fifo = folder / "go";
  std::filesystem::remove(fifo);
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << errno;
  const std::set<std::string> before = children();
  std::optional<Result<std::string, ChildFailure>> result;
  std::thread runner([&] { result = run("quiet-exec\n" + fifo.string() + "\n" + kProbe.string() + "\nagain"); });
  // Opens once the stand-in has opened its end: it runs, its output still open.
  FileDescriptor go(::open(fifo.c_str(), O_WRONLY));
  EXPECT_GE(go.get(), 0) << errno;
  std::string output;
  for (const std::string& pid : children()) {
    if (!before.contains(pid)) output = link_of(pid, STDOUT_FILENO);
  }
  EXPECT_TRUE(output.starts_with("pipe:")) << output;
  EXPECT_TRUE(holds(output));
  EXPECT_EQ(::write(go.get(), "c", 1), 1);
  // The run lets go of the read end once it has read the output's end, and at its own
  // deadline whatever the child does: past twice that, it is stuck.
  const auto deadline = std::chrono::steady_clock::now() + 2 * pdf_helper_limits().wall;
  while (!output.empty() && holds(output) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(!output.empty() && holds(output)) << "the run still holds the output's read end";
  EXPECT_EQ(::write(go.get(), "e", 1), 1);
  runner.join();
  return std::move(*result);
}

// An exec is refused as well once the program has closed its output, while its parent waits
// for its end.
TEST_F(ChildSandboxTest, RefusesAnExecAfterTheOutputClosed) {
  const auto sandbox = ChildSandbox::prepare(kProbe, {temporary_}, pdf_helper_calls());
  ASSERT_TRUE(sandbox.ok()) << sandbox.error();
  const Result<std::string, ChildFailure> free_run = exec_after_the_output_closed(temporary_, unconfined);
  ASSERT_TRUE(free_run.ok()) << describe(free_run);
  const Result<std::string, ChildFailure> run = exec_after_the_output_closed(temporary_, [&](const std::string& request) {
    return run_bounded_child(kProbe, {"page", "1", "800"}, request, pdf_helper_limits(), sandbox.value().get());
  });
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().kind, ChildFailure::Kind::Exited) << run.error().what;
  EXPECT_EQ(run.error().exit_status, EPERM);
}

TEST_F(ChildSandboxTest, TheHelperStartsWithNothingOfTheProgram) {
  const Result<std::string, ChildFailure> run = confined("context");
  ASSERT_TRUE(run.ok()) << run.error().what;
  EXPECT_EQ(run.value(),
            "environment 0, folder /, no new privileges 1, seccomp 2, capabilities none, own process group yes, "
            "descriptors 0 1 2\n");
}

using test::big_endian;
using test::page_png;
using test::png_chunk;
using test::png_header;
using test::png_of;

// A helper taken over by its input may answer anything in place of a page: an image of a size
// no page has or an animated one, which the web process would decode in full, or a page list
// past its bounds.
// Such an answer fails that page like any failed page: it is no limit the helper ran into.
TEST(PdfHelperAnswerCheckTest, ATakenOverHelpersAnswerOutsideThePageBoundsFailsThePage) {
  struct Case {
    std::string name;
    std::string answer;
    int page;  // 0: the page list
    bool passes;
  };
  const std::string frames = png_chunk("acTL", big_endian(2) + big_endian(0));
  const Case cases[] = {
      {"an image of 20,000 × 20,000 pixels", page_png(20'000, 20'000), 1, false},
      {"an image a pixel wider than asked for", page_png(801, 1036), 1, false},
      {"an image too long for the page bounds", page_png(800, 14'401), 1, false},
      {"an animated image of the page's size",
       png_of({png_header(800, 1036), frames, png_chunk("IDAT", "x"), png_chunk("fdAT", big_endian(1) + "x"),
               png_chunk("IEND")}),
       1, false},
      {"words in place of an image", "refused 1\n", 1, false},
      {"an image of the page asked for", page_png(800, 1036), 1, true},
      {"a page list of no page", R"({"pages":[]})", 0, false},
      {"a page list with a page past the bounds", R"({"pages":[{"width":612,"height":99999999}]})", 0, false},
      {"a page list", R"({"pages":[{"width":612,"height":792}]})", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string, ChildFailure> run = run_pdf_helper(kProbe, "write\n" + c.answer, c.page, c.page == 0 ? 0 : 800);
    if (c.passes) {
      EXPECT_TRUE(run.ok() && run.value() == c.answer) << describe(run);
    } else {
      EXPECT_FALSE(run.ok()) << "passed on to the page: " << c.answer.size() << " bytes";
      EXPECT_TRUE(!run.ok() && !run.error().over_limit() && run.error().what.starts_with("answered ")) << describe(run);
    }
  }
}

}  // namespace
}  // namespace quillory
