#pragma once

// The page's command types, printed as TypeScript from the one place they are declared:
// the command rows (argument keys, their C++ types, the answer's type, the record kinds read
// and written) and the registered shapes of the payloads and views
// (shapes/shape_registry.h). A row on a placeholder body gets `unknown` arguments and result.
// The output is checked in with the page; a test fails when it is stale (tools/typegen.cpp).

#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace quillory {

struct CommandDefinition;

namespace typegen {

// The TypeScript module: every interface the rows reach, by name, then the command map in
// the rows' order, then the record kinds each row reads and writes. Failure: one line per type that is used but not registered, or per name
// that two different types share.
Result<std::string, std::vector<std::string>> print_command_types(
    std::span<const CommandDefinition> rows);

}  // namespace typegen
}  // namespace quillory
