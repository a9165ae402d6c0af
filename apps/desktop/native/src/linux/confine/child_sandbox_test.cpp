#include "linux/confine/child_sandbox.h"

#include <link.h>
#include <seccomp.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "linux/confine/bounded_child.h"

namespace quillory {
namespace {

// A stand-in for a sandboxed helper (what a taken-over helper tries is tested with the PDF
// helper, which runs in this sandbox): here it only has to start, or fail to.
const std::filesystem::path kProbe = QUILLORY_SANDBOX_PROBE_PROGRAM;

std::string describe(const Result<std::string, ChildFailure>& run) {
  return run.ok() ? "output: " + run.value() : "failure: " + run.error().what;
}

// Every call this build's libseccomp can name, but the execs (which wait at the exec gate)
// and the handing over of the gate (the sandbox's own rows): these tests are about the files
// a sandbox lets run, not about its filter.
const std::vector<AllowedCall>& every_call() {
  static const std::vector<AllowedCall> calls = [] {
    std::vector<AllowedCall> named;
    for (int number = 0; number < 1024; ++number) {
      char* name = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, number);
      if (name == nullptr) continue;
      const std::string text = name;
      std::free(name);
      if (text != "execve" && text != "execveat" && text != "sendmsg") named.push_back({text});
    }
    return named;
  }();
  return calls;
}

TEST(ChildSandboxPrepareTest, FailsForAProgramThatIsNotThere) {
  auto sandbox = ChildSandbox::prepare("/nonexistent/helper", {}, every_call());
  ASSERT_FALSE(sandbox.ok());
  EXPECT_EQ(sandbox.error(), "open /nonexistent/helper: No such file or directory (os error 2)");
}

// Copies `from` to `to` as a new file put in place at once, as an upgrade does.
void replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::path fresh = to.string() + ".new";
  std::filesystem::copy_file(from, fresh, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(fresh, to);
}

// A copy of the stand-in that names `loader` as its loader (no longer than the one it names).
void copy_with_loader(const std::filesystem::path& to, const std::string& loader) {
  std::ifstream in(kProbe, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  ElfW(Ehdr) header{};
  std::memcpy(&header, bytes.data(), sizeof header);
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type != PT_INTERP) continue;
    ASSERT_LT(loader.size(), segment.p_filesz);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(segment.p_offset), segment.p_filesz, '\0');
    std::copy(loader.begin(), loader.end(), bytes.begin() + static_cast<std::ptrdiff_t>(segment.p_offset));
  }
  std::ofstream(to, std::ios::binary) << bytes;
  std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

// The files a sandbox lets run are those it saw when prepared: after an upgrade replaced the
// program's loader, the old sandbox cannot start the program, says so, and knows it is stale.
TEST(ChildSandboxPrepareTest, ASandboxKnowsWhenItsProgramOrItsLoaderWasReplaced) {
  std::string pattern = "/tmp/qlXXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const auto system_loader = program_interpreter(kProbe);
  ASSERT_TRUE(system_loader.ok() && system_loader.value().has_value());
  const std::filesystem::path libraries = std::filesystem::canonical(*system_loader.value()).parent_path();
  const std::filesystem::path loader = folder / "ld.so";
  const std::filesystem::path program = folder / "helper";
  std::filesystem::copy_file(*system_loader.value(), loader);
  copy_with_loader(program, loader.string());
  // Where the libraries are, with /usr merged or not.
  const std::string usr = "/usr";
  const std::vector<std::filesystem::path> readable = {
      libraries, libraries.string().starts_with(usr + "/") ? libraries.string().substr(usr.size()) : usr + libraries.string()};
  // No cap on address space: a child that fails to start runs on in this program's image,
  // whose sanitizers map more memory as it goes.
  ChildLimits limits;
  limits.address_space_bytes = RLIM_INFINITY;
  const auto run = [&](const ChildSandbox& sandbox) {
    return run_bounded_child(program, {}, "context", limits, &sandbox);
  };

  auto sandbox = ChildSandbox::prepare(program, readable, every_call());
  ASSERT_TRUE(sandbox.ok()) << sandbox.error();
  EXPECT_TRUE(sandbox.value()->current());
  EXPECT_TRUE(run(*sandbox.value()).ok()) << describe(run(*sandbox.value()));

  replace_file(*system_loader.value(), loader);
  EXPECT_FALSE(sandbox.value()->current());
  const Result<std::string, ChildFailure> stale = run(*sandbox.value());
  ASSERT_FALSE(stale.ok());
  EXPECT_EQ(stale.error().kind, ChildFailure::Kind::NotRun);
  EXPECT_EQ(stale.error().what, "could not start it: execveat: Permission denied (os error 13)");
  auto again = ChildSandbox::prepare(program, readable, every_call());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_TRUE(run(*again.value()).ok()) << describe(run(*again.value()));

  replace_file(program, folder / "helper");
  EXPECT_FALSE(again.value()->current());
  std::filesystem::remove_all(folder);
}

TEST(ChildSandboxPrepareTest, FindsTheLoaderTheProgramNames) {
  auto loader = program_interpreter(kProbe);
  ASSERT_TRUE(loader.ok()) << loader.error();
  ASSERT_TRUE(loader.value().has_value());
  EXPECT_TRUE(std::filesystem::is_regular_file(*loader.value())) << loader.value()->string();
  auto not_elf = program_interpreter(QUILLORY_PACKAGING_DIR "/com.quillory.desktop.desktop");
  EXPECT_FALSE(not_elf.ok());
}

}  // namespace
}  // namespace quillory
