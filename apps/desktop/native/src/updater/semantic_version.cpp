/*
 * Parses semantic version text strictly and orders versions by precedence. Parsing cuts build
 * metadata after the first "+", then the pre-release after the first "-" in what remains, and then
 * needs exactly three numeric core parts. Any failure returns one message naming the whole text.
 * compare_precedence compares the core numbers, then whether a pre-release is present, then
 * pre-release identifiers pairwise with compare_identifier, and then their count.
 */
#include "updater/semantic_version.h"

#include <algorithm>
#include <charconv>

namespace quillory {
namespace {

bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

bool parse_number(std::string_view text, uint64_t& out) {
  // Refuses leading zeros such as "01" but allows "0"; from_chars then fails on values past
  // uint64_t, such as "99999999999999999999".
  if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Always returns at least one part; empty text or adjacent separators give empty parts, which
// is_identifier refuses, e.g. "rc..1" splits into "rc", "", "1".
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

int compare_identifier(const std::string& a, const std::string& b) {
  const bool a_numeric = is_digits(a);
  const bool b_numeric = is_digits(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros the longer number is the larger one, at any length.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  // A numeric identifier sorts below any alphanumeric one, so "999" comes before "a".
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  // Alphanumeric identifiers compare by character value, so upper-case letters sort before
  // lower-case ones.
  return a.compare(b);
}

}  // namespace

Result<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  const std::string invalid = "无效的版本号：" + std::string(text);
  SemanticVersion version;
  std::string_view rest = text;
  // Build metadata is cut off first, so a "-" inside it, as in "1.0.0+a-b", is not taken as the
  // start of a pre-release.
  if (const size_t plus = rest.find('+'); plus != std::string_view::npos) {
    const std::string_view build = rest.substr(plus + 1);
    for (std::string_view part : split(build, '.')) {
      if (!is_identifier(part)) return invalid;
    }
    version.build = std::string(build);
    rest = rest.substr(0, plus);
  }
  if (const size_t dash = rest.find('-'); dash != std::string_view::npos) {
    for (std::string_view part : split(rest.substr(dash + 1), '.')) {
      // Numeric pre-release identifiers may not have leading zeros, so "1.0.0-01" fails while
      // "1.0.0-0a" passes as alphanumeric.
      if (!is_identifier(part) || (is_digits(part) && part.size() > 1 && part[0] == '0')) {
        return invalid;
      }
      version.pre_release.emplace_back(part);
    }
    rest = rest.substr(0, dash);
  }
  // For "1.-1.0" the dash step took "1.0" as the pre-release, leaving "1.", which splits into two
  // parts and fails here.
  const auto core = split(rest, '.');
  if (core.size() != 3 || !parse_number(core[0], version.major) ||
      !parse_number(core[1], version.minor) || !parse_number(core[2], version.patch)) {
    return invalid;
  }
  return version;
}

int compare_precedence(const SemanticVersion& a, const SemanticVersion& b) {
  // Returns at the first differing core number, e.g. 1.0.9 against 1.1.0 is decided by the minor
  // number.
  for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A version with a pre-release part comes before the same version without one.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    if (a.pre_release.empty() == b.pre_release.empty()) return 0;
    return a.pre_release.empty() ? 1 : -1;
  }
  // Up to the shorter list the first differing identifier decides; otherwise the longer list is
  // newer, so "alpha" < "alpha.1".
  const size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (size_t i = 0; i < common; ++i) {
    const int order = compare_identifier(a.pre_release[i], b.pre_release[i]);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

}  // namespace quillory
