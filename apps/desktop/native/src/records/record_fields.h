#pragma once

// The two ways command bodies take a text out of a record's fields. Both look only at the
// fields (never at the envelope keys such as `id` or `updated_at`) and match names byte for
// byte; a field that holds anything but a string counts as absent.

#include <optional>
#include <string>
#include <string_view>

#include "model/document.h"

namespace quillory {

// The text when the field holds a non-empty string; none otherwise.
std::optional<std::string> record_optional_string(const EntityDocument& record,
                                                  std::string_view field);

// The text when the field holds a string (an empty one stays empty); "" otherwise.
std::string record_string(const EntityDocument& record, std::string_view field);

}  // namespace quillory
