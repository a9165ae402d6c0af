#pragma once

// 128-bit identifiers. Records name themselves by the canonical text (36 characters,
// lowercase, hyphens at 8, 13, 18, 23); the general parser also takes 32 bare digits,
// the braced form and the "urn:uuid:" form, digits in either case.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillory {

struct Uuid {
  std::array<uint8_t, 16> bytes{};

  // A fresh random version 4 UUID from the kernel's random source.
  static Uuid random_v4();
  // The general parser; the error is the parser's reason text
  // ("invalid length: found 0", "invalid character: found `x` at 3", ...).
  static Result<Uuid, std::string> parse(std::string_view text);
  // parse() followed by the canonical rule: the text must equal to_string() byte for byte,
  // else "canonical UUID must use lowercase hyphenated text".
  static Result<Uuid, std::string> parse_canonical(std::string_view text);

  std::string to_string() const;  // canonical text
  bool is_nil() const;

  auto operator<=>(const Uuid&) const = default;
};

inline constexpr std::string_view kCanonicalUuidMessage =
    "canonical UUID must use lowercase hyphenated text";

}  // namespace quillory
