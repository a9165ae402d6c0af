#pragma once

// Paths taken apart the way the store compares them: "/" is the only separator, repeated
// separators count as one, a trailing separator is dropped, and "." is dropped everywhere
// but at the start. Containment is decided on these components, never on raw prefixes,
// so "/w/root2" does not lie inside "/w/root".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

struct PathComponent {
  enum class Kind : uint8_t { Root, CurDir, ParentDir, Normal };
  Kind kind = Kind::Normal;
  std::string_view text;  // "/" for Root, "." / ".." / the name otherwise
  bool operator==(const PathComponent&) const = default;
};

// The views point into `path`.
std::vector<PathComponent> path_components(std::string_view path);

// True when the components of `prefix` are a leading sequence of those of `path`.
bool path_starts_with(std::string_view path, std::string_view prefix);

// The last component when it is a name; empty when the path ends in "..", is the root,
// or is empty.
std::string_view path_file_name(std::string_view path);

// The components of `path` after those of `root`, joined with "/" and kept byte for byte
// ("" for the root itself); none when `path` does not begin with `root`.
std::optional<std::string> path_below(std::string_view root, std::string_view path);
// The components as one path again, "/" between them (the root component already is
// one): the path they were taken from, normalised; "" for none.
std::string join_components(std::span<const PathComponent> parts);

// `base` + "/" + `name`, without doubling a separator that ends `base`.
std::string join_path(std::string_view base, std::string_view name);

}  // namespace quillory
