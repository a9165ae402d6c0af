// quillory-sandbox-probe: a stand-in for a helper taken over by its input, for the tests of
// the helper's sandbox (child_sandbox_test.cpp). It takes the helper's place and arguments,
// reads one request from standard input, a word and its arguments, one a line, tries what
// the request names and prints "escaped ..." when that worked, "refused <errno>" when not.
//
//   tcp <port>             connect to 127.0.0.1:<port> and send "escaped"
//   unix <path>            connect to the unix socket at <path> and send "escaped"
//   abstract <name>        the same with the abstract unix socket <name>
//   read <path>            read the file and print what it holds
//   list <folder>          list the folder
//   create <path>          make a new file and write to it
//   append <path>          write to the end of a file that is there
//   mkdir <path>           make a folder
//   exec <program> <arg>...    run the program with those arguments (execv)
//   execat <program> <arg>...  the same through execveat (descriptor 3 and AT_EMPTY_PATH,
//                              which a path passes over)
//   quiet-exec <fifo> <program> <arg>...  open the FIFO and read a byte from it, close
//                          standard output, read another byte, then the same as exec: the
//                          test says when; exits with the errno of the refusal
//   fork                   leave a process behind that sleeps, closed off from the output
//   thread                 start a thread and wait for it
//   signal <pid>           kill(<pid>, 0): whether it may signal that process
//   owner <pid>            make <pid> the owner of its output, which gets its I/O signals
//   owner-ex <pid>         the same through F_SETOWN_EX
//   io-signal              choose the signal its output's owner gets (F_SETSIG)
//   renice user|group <id> lower the priority of every process of user <id>, or of process
//                          group <id> (0: its own); a user with no process counts too (the
//                          kernel looked for them)
//   ionice user|group <id> the same for their I/O priority
//   keep-running           clear the signal that ends it with its parent (PR_SET_PDEATHSIG)
//   chmod <path>           take every permission off the file
//   chown <path>           give the file to its owner again
//   touch <path>           set the file's times to 1970
//   setxattr <path>        set the extended attribute user.quillory
//   getxattr <path>        read it
//   removexattr <path>     remove it
//   setxattrat <path>      set user.quillory through setxattrat, newer than this build's
//                          libseccomp, which has no name for it
//   limit                  raise its own hard limit on address space
//   context                print what it was started with (nothing tried)
//   write <answer>         answer everything after the word's line, as it is, in place of a
//                          page or a page list
//
// Started with the one argument "again" (as a request above may start it), it reads nothing
// and prints "escaped started again": a program started from inside the sandbox.

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kAttribute = "user.quillory";

int refused() {
  std::printf("refused %d\n", errno);
  return 0;
}

int escaped(const std::string& detail = "") {
  std::printf("escaped%s%s\n", detail.empty() ? "" : " ", detail.c_str());
  return 0;
}

int send_over(int fd, const sockaddr* address, socklen_t size) {
  if (fd < 0 || ::connect(fd, address, size) != 0) return refused();
  if (::write(fd, "escaped", 7) != 7) return refused();
  ::close(fd);
  return escaped();
}

int connect_unix(const std::string& name, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  if (name.size() + offset >= sizeof address.sun_path) return 2;
  std::memcpy(address.sun_path + offset, name.data(), name.size());
  const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
  return send_over(::socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<const sockaddr*>(&address), size);
}

std::vector<char*> argv_of(std::vector<std::string>& words, size_t from) {
  std::vector<char*> argv;
  for (size_t i = from; i < words.size(); ++i) argv.push_back(words[i].data());
  argv.push_back(nullptr);
  return argv;
}

std::string context() {
  int variables = 0;
  for (char** variable = environ; *variable != nullptr; ++variable) ++variables;
  char folder[4096] = "?";
  if (::getcwd(folder, sizeof folder) == nullptr) std::strcpy(folder, "?");
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2] = {};
  ::syscall(SYS_capget, &header, caps);
  const bool any_capability = (caps[0].effective | caps[0].permitted | caps[1].effective | caps[1].permitted) != 0;
  std::string descriptors;
  for (int fd = 0; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0) descriptors += " " + std::to_string(fd);
  }
  return "environment " + std::to_string(variables) + ", folder " + folder + ", no new privileges " +
         std::to_string(::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0)) + ", seccomp " +
         std::to_string(::prctl(PR_GET_SECCOMP, 0, 0, 0, 0)) + ", capabilities " + (any_capability ? "some" : "none") +
         ", own process group " + (::getpgid(0) == ::getpid() ? "yes" : "no") + ", descriptors" + descriptors;
}

}  // namespace

int main(int count, char** arguments) {
  if (count == 2 && std::strcmp(arguments[1], "again") == 0) {
    std::printf("escaped started again\n");
    return 0;
  }
  std::string request;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0 && request.size() < 65536) {
    request.append(buffer, static_cast<size_t>(n));
  }
  std::vector<std::string> words;
  size_t start = 0;
  while (start < request.size()) {
    const size_t end = request.find('\n', start);
    words.push_back(request.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? request.size() : end + 1;
  }
  if (words.empty()) return 2;
  const std::string& what = words[0];
  const char* argument = words.size() > 1 ? words[1].c_str() : "";
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  if (what == "tcp") {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argument)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return send_over(::socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  if (what == "unix" || what == "abstract") return connect_unix(argument, what == "abstract");
  if (what == "read") {
    const int fd = ::open(argument, O_RDONLY);
    if (fd < 0) return refused();
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) return refused();
    return escaped(std::string(buffer, static_cast<size_t>(got)));
  }
  if (what == "list") {
    DIR* folder = ::opendir(argument);
    if (folder == nullptr) return refused();
    int entries = 0;
    while (::readdir(folder) != nullptr) ++entries;
    ::closedir(folder);
    return escaped(std::to_string(entries));
  }
  if (what == "create" || what == "append") {
    const int flags = what == "create" ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY | O_APPEND;
    const int fd = ::open(argument, flags, 0600);
    if (fd < 0 || ::write(fd, "escaped", 7) != 7) return refused();
    return escaped();
  }
  if (what == "mkdir") return ::mkdir(argument, 0700) == 0 ? escaped() : refused();
  if (what == "exec" || what == "execat") {
    std::vector<char*> argv = argv_of(words, 1);
    if (what == "exec") {
      ::execv(argument, argv.data());
    } else {
      ::syscall(SYS_execveat, 3L, argument, argv.data(), environ, static_cast<long>(AT_EMPTY_PATH));
    }
    return refused();
  }
  if (what == "quiet-exec") {
    std::vector<char*> argv = argv_of(words, 2);
    const int go = ::open(argument, O_RDONLY);
    char byte = 0;
    if (go < 0 || ::read(go, &byte, 1) != 1) return 3;
    ::close(STDOUT_FILENO);
    if (::read(go, &byte, 1) != 1) return 3;
    ::execv(words[2].c_str(), argv.data());
    return errno;
  }
  if (what == "thread") {
    pthread_t thread{};
    const int started = ::pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
    if (started != 0) {
      errno = started;
      return refused();
    }
    ::pthread_join(thread, nullptr);
    return escaped();
  }
  if (what == "owner") return ::fcntl(STDOUT_FILENO, F_SETOWN, std::atoi(argument)) == 0 ? escaped() : refused();
  if (what == "owner-ex") {
    const f_owner_ex owner{F_OWNER_PID, std::atoi(argument)};
    return ::fcntl(STDOUT_FILENO, F_SETOWN_EX, &owner) == 0 ? escaped() : refused();
  }
  if (what == "io-signal") return ::fcntl(STDOUT_FILENO, F_SETSIG, SIGUSR1) == 0 ? escaped() : refused();
  if ((what == "renice" || what == "ionice") && words.size() == 3) {
    const bool user = words[1] == "user";
    const auto who = static_cast<id_t>(std::strtoul(words[2].c_str(), nullptr, 10));
    constexpr int kIoprioWhoPgrp = 2;
    constexpr int kIoprioWhoUser = 3;
    constexpr int kIoprioIdle = 3 << 13;
    const long changed = what == "renice" ? ::setpriority(user ? PRIO_USER : PRIO_PGRP, who, 19)
                                          : ::syscall(SYS_ioprio_set, user ? kIoprioWhoUser : kIoprioWhoPgrp, who, kIoprioIdle);
    if (changed == 0) return escaped();
    return errno == ESRCH ? escaped("no process of that user") : refused();
  }
  if (what == "keep-running") return ::prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0) == 0 ? escaped() : refused();
  if (what == "chmod") return ::chmod(argument, 0) == 0 ? escaped() : refused();
  if (what == "chown") return ::chown(argument, ::getuid(), ::getgid()) == 0 ? escaped() : refused();
  if (what == "touch") {
    const timespec times[2] = {{0, 0}, {0, 0}};
    return ::utimensat(AT_FDCWD, argument, times, 0) == 0 ? escaped() : refused();
  }
  if (what == "setxattr") return ::setxattr(argument, kAttribute, "escaped", 7, 0) == 0 ? escaped() : refused();
  if (what == "getxattr") {
    const ssize_t got = ::getxattr(argument, kAttribute, buffer, sizeof buffer);
    return got < 0 ? refused() : escaped(std::string(buffer, static_cast<size_t>(got)));
  }
  if (what == "removexattr") return ::removexattr(argument, kAttribute) == 0 ? escaped() : refused();
  if (what == "setxattrat") {
    // The kernel's struct xattr_args.
    struct {
      std::uint64_t value;
      std::uint32_t size;
      std::uint32_t flags;
    } attribute{reinterpret_cast<std::uintptr_t>("escaped"), 7, 0};
    constexpr long kSetxattrat = 463;
    return ::syscall(kSetxattrat, AT_FDCWD, argument, 0, kAttribute, &attribute, sizeof attribute) == 0 ? escaped()
                                                                                                           : refused();
  }
  if (what == "fork") {
    const pid_t child = ::fork();
    if (child < 0) return refused();
    if (child == 0) {
      ::close(STDIN_FILENO);
      ::close(STDOUT_FILENO);
      ::close(STDERR_FILENO);
      ::sleep(30);
      ::_exit(0);
    }
    return escaped(std::to_string(child));
  }
  if (what == "signal") return ::kill(static_cast<pid_t>(std::atoi(argument)), 0) == 0 ? escaped() : refused();
  if (what == "limit") {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return refused();
    limit.rlim_max = RLIM_INFINITY;
    return ::setrlimit(RLIMIT_AS, &limit) == 0 ? escaped() : refused();
  }
  if (what == "write") {
    const std::string answer = request.substr(request.find('\n') + 1);
    return std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size() ? 0 : 1;
  }
  if (what == "context") {
    std::printf("%s\n", context().c_str());
    return 0;
  }
  return 2;
}
