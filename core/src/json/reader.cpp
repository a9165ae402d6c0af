/*
 * Runs one Scanner over the text, reads a single value, then requires that only blanks remain,
 * returning the scanner's fault as a ParseError.
 */
#include "json/reader.h"

#include "json/scanner.h"

namespace quillory::json {

std::string ParseError::message() const {
  return reason + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

Result<Value, ParseError> parse(std::string_view text, const ReadOptions& options) {
  detail::Scanner scanner(text, options);
  Value value;
  if (!scanner.parse_value(value)) return scanner.take_error();
  if (scanner.skip_ws() != -1) {
    // The fault is placed counting the next byte, as in "1 2" at column 3.
    scanner.fail_peek(detail::kTrailingCharacters);
    return scanner.take_error();
  }
  return value;
}

Result<Value, std::string> parse_json_value(std::string_view text) {
  auto parsed = parse(text);
  if (!parsed.ok()) return parsed.error().message();
  return std::move(parsed).value();
}

}  // namespace quillory::json
