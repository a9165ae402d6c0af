/*
 * Walks a parsed frontmatter tree depth-first and returns the message for the first number that
 * breaks the Workspace Format 1 rules, or nullopt when all pass. Strings are never numbers, so the
 * text "9007199254740992" passes. Mapping keys count as numbers too, which lets a bad integer key
 * be refused before keys become text.
 */
#include "codec/frontmatter_numbers.h"

#include <cmath>

#include "model/format1_numbers.h"
#include "yaml/scalar.h"

namespace quillory {

std::optional<std::string> check_yaml_numbers(const yaml::Value& value) {
  switch (value.kind()) {
    case yaml::Kind::Int:
      // The bounds are inclusive: 9007199254740991 passes and 9007199254740992 fails.
      if (value.as_int() < -kMaxSafeInteger || value.as_int() > kMaxSafeInteger) {
        return format1_range_message(std::to_string(value.as_int()));
      }
      return std::nullopt;
    case yaml::Kind::UInt:  // held only above the signed range
      // Every UInt is refused; UINT64_MAX, for example, reports 18446744073709551615.
      return format1_range_message(std::to_string(value.as_uint()));
    case yaml::Kind::Float:
      if (std::isfinite(value.as_float())) return std::nullopt;
      // float_text gives .inf, -.inf or .nan, and that ends the message.
      return format1_not_finite_message(yaml::float_text(value.as_float()));
    case yaml::Kind::Sequence:
      for (const yaml::Value& item : value.as_sequence()) {
        if (auto failure = check_yaml_numbers(item)) return failure;
      }
      return std::nullopt;
    case yaml::Kind::Mapping:
      for (const yaml::Entry& entry : value.as_mapping()) {
        if (auto failure = check_yaml_numbers(entry.key)) return failure;
        if (auto failure = check_yaml_numbers(entry.value)) return failure;
      }
      return std::nullopt;
    case yaml::Kind::Tagged:
      return check_yaml_numbers(*value.as_tagged().node);
    default:
      return std::nullopt;
  }
}

}  // namespace quillory
