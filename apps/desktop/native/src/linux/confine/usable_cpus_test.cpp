/*
 * Checks the parsing of cpu.max on its own, then checks usable_cpus_in against a cgroup tree built
 * in a temporary folder, while the process is pinned to at most two of its cores.
 */
#include "linux/confine/usable_cpus.h"

#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace quillory {
namespace {

TEST(UsableCpusTest, ReadsACgroupsQuota) {
  struct Case {
    std::string cpu_max;
    std::optional<double> cpus;
  };
  // "-1" fails because an unsigned from_chars takes no sign, and "100000\n" fails because it has
  // no space between quota and period.
  const Case cases[] = {
      {"max 100000\n", std::nullopt},
      {"150000 100000\n", 1.5},
      {"50000 100000", 0.5},
      {"200000 100000\n", 2},
      {"0 100000\n", std::nullopt},
      {"100000 0\n", std::nullopt},
      {"100000\n", std::nullopt},
      {"-1 100000\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpu_max_cpus(c.cpu_max), c.cpus) << c.cpu_max;
  }
}

class UsableCpusFolders : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs from sharing a folder.
    root_ = std::filesystem::temp_directory_path() / ("quillory-usable-cpus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "cgroups" / "app" / "program");
    // Saved so that TearDown can undo the pinning the test does.
    ASSERT_EQ(::sched_getaffinity(0, sizeof(before_), &before_), 0);
  }
  void TearDown() override {
    ::sched_setaffinity(0, sizeof(before_), &before_);
    std::filesystem::remove_all(root_);
  }
  void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(root_ / path) << text; }
  double cpus() { return usable_cpus_in(root_ / "own", root_ / "cgroups"); }

  std::filesystem::path root_;
  cpu_set_t before_;
};

// What a process pinned to some cores, or held to a quota, may use: the fewer of the two, the
// smallest quota on the way from its cgroup up to the root.
TEST_F(UsableCpusFolders, TakesTheFewerOfItsCoresAndItsQuotas) {
  cpu_set_t two;
  CPU_ZERO(&two);
  int cores = 0;
  // Takes the first two allowed cores, or one when the affinity holds a single core, so allowed is
  // 1 or 2.
  for (int cpu = 0; cpu < CPU_SETSIZE && cores < 2; ++cpu) {
    if (CPU_ISSET(cpu, &before_)) {
      CPU_SET(cpu, &two);
      ++cores;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof(two), &two), 0);
  const double allowed = cores;
  // The version-1 line is skipped; only the 0:: line names the cgroup.
  write("own", "1:cpu:/\n0::/app/program\n");
  EXPECT_EQ(cpus(), allowed) << "no cpu.max at all";
  write("cgroups/app/program/cpu.max", "max 100000\n");
  EXPECT_EQ(cpus(), allowed) << "no quota";
  write("cgroups/app/cpu.max", "50000 100000\n");
  EXPECT_EQ(cpus(), 0.5) << "a quota of the cgroup above";
  write("cgroups/app/program/cpu.max", "25000 100000\n");
  EXPECT_EQ(cpus(), 0.25) << "the smaller of two quotas";
  write("cgroups/cpu.max", "10000 100000\n");
  // The walk goes app/program, then app, then the empty path, whose cgroups / "" / cpu.max is this
  // file.
  EXPECT_EQ(cpus(), 0.1) << "a quota of the root as this process sees it";
  write("cgroups/cpu.max", "max 100000\n");
  // 800000 / 100000 is 8 CPUs, above the at most 2 cores, so the cores win.
  write("cgroups/app/cpu.max", "800000 100000\n");
  write("cgroups/app/program/cpu.max", "max 100000\n");
  EXPECT_EQ(cpus(), allowed) << "a quota of more CPUs than its cores";
  // Without a 0:: line no cpu.max is read at all.
  write("own", "1:cpu:/app\n");
  EXPECT_EQ(cpus(), allowed) << "no unified cgroup";
  std::filesystem::remove(root_ / "own");
  EXPECT_EQ(cpus(), allowed) << "no cgroup file";
}

}  // namespace
}  // namespace quillory
