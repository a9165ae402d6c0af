#pragma once

// The answer of a conditional write of an entity or tombstone file. The variant order is
// the tag: 0 Created, 1 Updated, 2 Unchanged, 3 Conflict.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "model/document.h"

namespace quillory {

struct MutationOutcome {
  // The target did not exist and was written.
  struct Created {
    std::string path;
    EntityVersion version;
    bool operator==(const Created&) const = default;
  };
  // The target existed and was replaced.
  struct Updated {
    std::string path;
    EntityVersion version;
    bool operator==(const Updated&) const = default;
  };
  // The merged content equals the stored one; nothing was written.
  struct Unchanged {
    std::string path;
    EntityVersion version;
    bool operator==(const Unchanged&) const = default;
  };
  // The precondition does not hold or the entity is tombstoned; nothing was written.
  // `current` is the existing file's version, none when there is no file or a tombstone.
  struct Conflict {
    std::string path;
    std::optional<EntityVersion> current;
    bool operator==(const Conflict&) const = default;
  };

  std::variant<Created, Updated, Unchanged, Conflict> value;

  static MutationOutcome created(std::string path, EntityVersion version) {
    return {Created{std::move(path), std::move(version)}};
  }
  static MutationOutcome updated(std::string path, EntityVersion version) {
    return {Updated{std::move(path), std::move(version)}};
  }
  static MutationOutcome unchanged(std::string path, EntityVersion version) {
    return {Unchanged{std::move(path), std::move(version)}};
  }
  static MutationOutcome conflict(std::string path, std::optional<EntityVersion> current) {
    return {Conflict{std::move(path), std::move(current)}};
  }

  size_t tag() const { return value.index(); }
  bool is_conflict() const { return std::holds_alternative<Conflict>(value); }
  // The absolute path of the target file, whatever the variant.
  const std::string& path() const {
    return std::visit([](const auto& v) -> const std::string& { return v.path; }, value);
  }
  // The file's version after the call; none for a conflict.
  std::optional<EntityVersion> version() const {
    return std::visit(
        [](const auto& v) -> std::optional<EntityVersion> {
          if constexpr (requires { v.version; }) {
            return v.version;
          } else {
            return std::nullopt;
          }
        },
        value);
  }

  bool operator==(const MutationOutcome&) const = default;
};

}  // namespace quillory
