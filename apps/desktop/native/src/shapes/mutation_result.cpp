#include "shapes/mutation_result.h"

namespace quillory {

void write_json(Persistence persistence, std::string& out) {
  out += persistence == Persistence::PendingWorkspace ? "\"pending_workspace\"" : "\"committed\"";
}

void write_json(const NoData&, std::string& out) { out += "null"; }

}  // namespace quillory
