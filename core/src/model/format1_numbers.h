#pragma once

// Workspace Format 1: every stored integer lies in [-(2^53-1), 2^53-1], every float is a
// finite binary64 value.

#include <optional>
#include <string>

#include "base/command_error.h"
#include "base/result.h"
#include "json/value.h"
#include "model/document.h"

namespace quillory {

inline constexpr int64_t kMaxSafeInteger = 9007199254740991;

std::string format1_range_message(std::string_view number_text);
std::string format1_beyond_64_message(std::string_view number_text);
std::string format1_not_finite_message(std::string_view number_text);

// Depth-first, first failure only; the message names the number as written.
std::optional<std::string> check_format1_numbers(const json::Value& value);
// The same, as corrupt_data.
Status check_format1_value(const json::Value& value);
// Envelope revision (message ends in the word revision) and the fields; validation.
Status check_document_numbers(const EntityDocument& document);

}  // namespace quillory
