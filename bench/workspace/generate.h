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

  size_t files() const {
    // Records, the owner profile and the relationship types.
    return people + interactions + relationships + reminders + organizations + tags + projects +
           1 + 8;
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
    return out;
  }
};

// Writes the workspace under `root` unless a complete one of this size is already there.
// Answers the number of record files.
Result<size_t, std::string> ensure_workspace(const std::filesystem::path& root,
                                             const WorkspaceSize& size);

}  // namespace quillory::bench
