#pragma once

// The benchmark's workspace: a manifest and a realistic address book written in the stored
// file forms by the codec itself, so the service reads exactly what it would in use.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace quillory::bench {

struct WorkspaceSize {
  size_t people = 5000;
  size_t interactions = 40000;
  size_t relationships = 5000;
  size_t reminders = 5000;
  size_t organizations = 500;
  size_t tags = 200;
  size_t projects = 500;
  // One person carrying this many tags of their own (none: no such person).
  size_t hub_tags = 0;
  // One person with this many relationships, each to a person of its own (none: no such person).
  size_t hub_relationships = 0;

  size_t files() const {
    // Records, the owner profile and the relationship types, then the two hubs and theirs.
    return people + interactions + relationships + reminders + organizations + tags + projects +
           1 + 8 + (hub_tags == 0 ? 0 : 1 + hub_tags) +
           (hub_relationships == 0 ? 0 : 1 + 2 * hub_relationships);
  }

  // The same address book with every count divided by `divisor`, keeping at least one of each
  // kind, so that a figure's growth with the data shows beside the full size.
  WorkspaceSize divided_by(size_t divisor) const {
    auto part = [divisor](size_t count) {
      return divisor <= 1 ? count : std::max<size_t>(1, count / divisor);
    };
    WorkspaceSize out;
    out.people = part(people);
    out.interactions = part(interactions);
    out.relationships = part(relationships);
    out.reminders = part(reminders);
    out.organizations = part(organizations);
    out.tags = part(tags);
    out.projects = part(projects);
    out.hub_tags = hub_tags;
    out.hub_relationships = hub_relationships;
    return out;
  }

  // The same address book with the two hubs added, each with `count` neighbours.
  WorkspaceSize with_hubs(size_t count) const {
    WorkspaceSize out = *this;
    out.hub_tags = count;
    out.hub_relationships = count;
    return out;
  }
};

// The file beside the records of a workspace with hubs: the UUID of the person with the many
// tags on its first line, of the person with the many relationships on its second.
inline constexpr const char* kHubsFileName = "bench-hubs";

// Writes the workspace under `root` unless a complete one of this size is already there.
// Answers the number of record files.
Result<size_t, std::string> ensure_workspace(const std::filesystem::path& root,
                                             const WorkspaceSize& size);

}  // namespace quillory::bench
