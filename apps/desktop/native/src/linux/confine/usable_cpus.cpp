#include "linux/confine/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quillory {
namespace {

// The cores this process's affinity allows.
double allowed_cores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return count;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// The start of a small file of the kernel's: enough for its cgroup file and cpu.max.
std::optional<std::string> read_small_file(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string text(4096, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

// The unified hierarchy's path of this process's cgroup ("0::/a/b" in its cgroup file).
std::optional<std::filesystem::path> unified_cgroup(const std::filesystem::path& own_cgroup) {
  const std::optional<std::string> text = read_small_file(own_cgroup);
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("0::/")) return std::filesystem::path(line.substr(4)).lexically_normal();
  }
  return std::nullopt;
}

std::optional<unsigned long long> number(std::string_view text) {
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> cpu_max_cpus(std::string_view cpu_max) {
  if (cpu_max.ends_with('\n')) cpu_max.remove_suffix(1);
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota = cpu_max.substr(0, space);
  const std::optional<unsigned long long> period = number(cpu_max.substr(space + 1));
  if (quota == "max" || !period || *period == 0) return std::nullopt;
  const std::optional<unsigned long long> allowed = number(quota);
  if (!allowed || *allowed == 0) return std::nullopt;
  return static_cast<double>(*allowed) / static_cast<double>(*period);
}

double usable_cpus_in(const std::filesystem::path& own_cgroup, const std::filesystem::path& cgroups) {
  double cpus = allowed_cores();
  // A quota holds every cgroup below it too: the smallest on the way up to the root counts.
  if (const std::optional<std::filesystem::path> cgroup = unified_cgroup(own_cgroup)) {
    for (std::filesystem::path at = *cgroup;; at = at.parent_path()) {
      if (const std::optional<std::string> cpu_max = read_small_file(cgroups / at / "cpu.max")) {
        if (const std::optional<double> quota = cpu_max_cpus(*cpu_max)) cpus = std::min(cpus, *quota);
      }
      if (at.empty()) break;
    }
  }
  return cpus;
}

double usable_cpus() { return usable_cpus_in("/proc/self/cgroup", "/sys/fs/cgroup"); }

}  // namespace quillory
