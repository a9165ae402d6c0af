#pragma once

// How many CPUs this process, and every child it starts, can run on at once: the cores its
// CPU affinity allows, fewer where its cgroup (version 2) caps its CPU time below that. A
// process pinned to two of the machine's cores, or held to a quota of 1.5 CPUs, gets no
// more than those however many cores the machine has.

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillory {

// The CPUs as this process sees them now; at least one core's worth unless a quota allows
// less (never 0).
double usable_cpus();

// The same, reading its cgroup from `own_cgroup` (as /proc/self/cgroup) and the quotas below
// `cgroups` (as /sys/fs/cgroup): the smallest quota of its cgroup and those above it.
double usable_cpus_in(const std::filesystem::path& own_cgroup, const std::filesystem::path& cgroups);

// The CPUs a cgroup's cpu.max allows ("<quota> <period>" in microseconds, or "max <period>"):
// none when it sets no quota or is not in that form.
std::optional<double> cpu_max_cpus(std::string_view cpu_max);

}  // namespace quillory
