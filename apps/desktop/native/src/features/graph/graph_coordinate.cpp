/*
 * Converts a node's canvas coordinate between JSON and double, accepting only a number whose value
 * is finite and writing a non-finite value as null.
 */
#include "features/graph/graph_coordinate.h"

#include <array>
#include <charconv>
#include <cmath>

#include "json/number_text.h"
#include "model/envelope.h"

namespace quillory {

std::optional<std::string> GraphCoordinate::read(const json::Value& value, double& out) {
  // On any refusal out keeps its old value; only a finite read is stored.
  if (!value.is_number()) return invalid_type_message(value, "f64");
  const double read = json::double_from_number_text(value.number_text());
  if (!std::isfinite(read)) return std::string("number out of range");
  out = read;
  return std::nullopt;
}

void GraphCoordinate::write(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  out.append(text.data(), written.ptr);
}

}  // namespace quillory
