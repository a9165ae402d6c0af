/*
 * Declares the MutationWarning shape, code then message, registers it for printing the page's
 * types, and writes each warning compactly through that one shape.
 */
#include "shapes/mutation_warning.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;

constexpr auto kShape = shapes::shape<MutationWarning>(
    "MutationWarning",
    field("code", &MutationWarning::code),
    field("message", &MutationWarning::message));

const shapes::Registered kRegistered(kShape);

}  // namespace

void write_json(const MutationWarning& warning, std::string& out) { kShape.write(warning, out); }

}  // namespace quillory
