#pragma once

// The two conversions between a Markdown frontmatter's YAML value and the JSON value of an
// entity object.

#include <string>

#include "base/result.h"
#include "json/value.h"
#include "yaml/value.h"

namespace quillory {

// Integers become their decimal text, floats their shortest text with "." or an exponent,
// mappings objects sorted by key (when two keys give the same text, the later wins), and
// a tagged value the one-member object whose key is the tag with one leading "!". Keys
// that are null, collections or tagged are refused with "key must be a string".
Result<json::Value, std::string> frontmatter_to_json_value(yaml::Value value);

// Integer texts become 64-bit integers, other numbers binary64 floats (so 1.50 is
// written 1.5); objects keep their key order; a one-member object whose key is a tag's
// short form (such as "!date") becomes that tagged value. Refuses, as validation, an
// integer beyond 64 bits and a float text without a finite binary64 value.
Result<yaml::Value> json_to_yaml_value(json::Value value);

}  // namespace quillory
