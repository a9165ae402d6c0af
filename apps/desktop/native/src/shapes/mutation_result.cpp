/*
 * Registers the hand-written TypeScript union for Persistence, then appends JSON for a Persistence
 * (anything but PendingWorkspace writes "committed") and for NoData (always null).
 */
#include "shapes/mutation_result.h"

#include "shapes/shape_registry.h"

namespace quillory {
namespace {

const shapes::Registered kRegistered(shapes::literal<Persistence>(
    "Persistence", R"("committed" | "pending_workspace")"));

}  // namespace

void write_json(Persistence persistence, std::string& out) {
  out += persistence == Persistence::PendingWorkspace ? "\"pending_workspace\"" : "\"committed\"";
}

void write_json(const NoData&, std::string& out) { out += "null"; }

}  // namespace quillory
