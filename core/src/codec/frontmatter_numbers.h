#pragma once

// The Workspace Format 1 number rules applied to a frontmatter before it becomes JSON.

#include <optional>
#include <string>

#include "yaml/value.h"

namespace quillory {

// Depth-first, first failure only; mapping keys are checked before their values. The
// message ends with the number's decimal text, or .nan, .inf or -.inf.
std::optional<std::string> check_yaml_numbers(const yaml::Value& value);

}  // namespace quillory
