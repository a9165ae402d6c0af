/*
 * Turns a name the page suggests into a single file name with no path parts or control characters,
 * no leading dots or spaces, and a byte limit. It then finds a free path in the folder by adding a
 * counter before the extension, using the caller's `exists` check to tell which paths are taken.
 */
#include "linux/routes/download_name.h"

#include <cstddef>

namespace quillory {
namespace {

constexpr std::size_t kMaxNameBytes = 200;

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  const std::size_t slash = suggested.find_last_of("/\\");
  // Both separators count, so "dir\\evil.txt" keeps only "evil.txt"; a name that ends in a
  // separator leaves nothing and becomes "download".
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (const char c : suggested) {
    if (!is_control(static_cast<unsigned char>(c))) name.push_back(c);
  }
  // Dots and spaces are stripped together, so ".." and " . x" become "" and "x"; npos means the
  // name held nothing else.
  const std::size_t start = name.find_first_not_of(". ");
  name.erase(0, start == std::string::npos ? name.size() : start);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes;
    while (cut > 0 && is_continuation(static_cast<unsigned char>(name[cut]))) --cut;
    name.resize(cut);
  }
  return name.empty() ? std::string("download") : name;
}

std::string unused_download_path(std::string_view folder, std::string_view name,
                                 const std::function<bool(const std::string&)>& exists) {
  std::string base(folder);
  if (base.empty() || base.back() != '/') base.push_back('/');
  std::string candidate = base + std::string(name);
  if (!exists(candidate)) return candidate;
  const std::size_t dot = name.rfind('.');
  // A dot at position 0 is not an extension, so ".conf" becomes ".conf (2)".
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  const std::string_view stem = has_extension ? name.substr(0, dot) : name;
  const std::string_view extension = has_extension ? name.substr(dot) : std::string_view();
  // The loop has no upper bound and ends only when `exists` reports a free path.
  for (int n = 2;; ++n) {
    candidate = base + std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
    if (!exists(candidate)) return candidate;
  }
}

}  // namespace quillory
