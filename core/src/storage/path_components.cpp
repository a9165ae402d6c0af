/*
 * Splits paths into components and compares, cuts and joins them. path_components is the base:
 * path_starts_with, path_file_name and path_below all work on the vectors it produces, and
 * join_components turns a slice of them back into text. join_path alone works on raw text. The
 * views point into the caller's string, which must outlive them.
 */
#include "storage/path_components.h"

namespace quillory {

std::vector<PathComponent> path_components(std::string_view path) {
  using Kind = PathComponent::Kind;
  std::vector<PathComponent> out;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    out.push_back({Kind::Root, path.substr(0, 1)});
    pos = 1;
  }
  bool first = true;
  // Using <= takes the part after the last slash, so "a/b" yields a then b; the empty part after a
  // trailing "/" is dropped.
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(pos, end - pos);
    if (part == ".") {
      // Only a leading "./" of a relative path is kept.
      if (first && out.empty()) out.push_back({Kind::CurDir, part});
    } else if (part == "..") {
      out.push_back({Kind::ParentDir, part});
    } else if (!part.empty()) {
      out.push_back({Kind::Normal, part});
    }
    first = false;
    pos = end + 1;
  }
  return out;
}

bool path_starts_with(std::string_view path, std::string_view prefix) {
  std::vector<PathComponent> whole = path_components(path);
  std::vector<PathComponent> head = path_components(prefix);
  if (head.size() > whole.size()) return false;
  for (size_t i = 0; i < head.size(); ++i) {
    if (!(head[i] == whole[i])) return false;
  }
  return true;
}

std::string_view path_file_name(std::string_view path) {
  std::vector<PathComponent> parts = path_components(path);
  if (parts.empty() || parts.back().kind != PathComponent::Kind::Normal) return {};
  return parts.back().text;
}

std::string join_components(std::span<const PathComponent> parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // No slash is added after Root, so Root then a gives "/a" rather than "//a".
    if (i > 0 && parts[i - 1].kind != PathComponent::Kind::Root) out += '/';
    out += parts[i].text;
  }
  return out;
}

std::optional<std::string> path_below(std::string_view root, std::string_view path) {
  if (!path_starts_with(path, root)) return std::nullopt;
  std::vector<PathComponent> parts = path_components(path);
  // For root "/w/r" and path "/w/r/x//y", this gives "x/y".
  return join_components(std::span<const PathComponent>(parts).subspan(path_components(root).size()));
}

std::string join_path(std::string_view base, std::string_view name) {
  std::string out(base);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace quillory
