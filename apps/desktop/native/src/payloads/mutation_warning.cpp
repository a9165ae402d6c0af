/*
 * Serializes a MutationWarning to JSON through a shape that maps its code and message members to
 * keys of the same names.
 */
#include "payloads/mutation_warning.h"

#include "payloads/shape.h"

namespace quillory {
namespace {

using payloads::field;

constexpr auto kShape = payloads::shape<MutationWarning>(
    "MutationWarning",
    field("code", &MutationWarning::code),
    field("message", &MutationWarning::message));

}  // namespace

void write_json(const MutationWarning& warning, std::string& out) { kShape.write(warning, out); }

}  // namespace quillory
