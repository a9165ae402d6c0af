/*
 * Turns the workspace status and the folder preview into the JSON the page reads. Two shape
 * descriptions list each record's keys in output order and mark which ones may be empty, and the
 * public write_json overloads hand their values to those shapes. Entity counts have no fixed keys,
 * so their writer is built by hand and registered as a literal type with the type text it is
 * described by. The shapes and their registration are namespace-scope constants, built once.
 */
#include "features/workspace/workspace_status.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using S = WorkspaceStatus;
using P = WorkspacePreview;

// The field order here is the key order of the output. Optional fields that are empty are written
// as null, as the tests' expected texts show, and are not left out.
constexpr auto kStatus = shapes::shape<S>("WorkspaceStatus",
                                            field("configured", &S::configured),
                                            field("available", &S::available),
                                            field("path", &S::path).optional(),
                                            field("workspace_id", &S::workspace_id).optional(),
                                            field("device_id", &S::device_id),
                                            field("entity_counts", &S::entity_counts),
                                            field("last_error", &S::last_error).optional());

constexpr auto kPreview = shapes::shape<P>("WorkspacePreview",
                                             field("path", &P::path),
                                             field("workspace_id", &P::workspace_id),
                                             field("format_version", &P::format_version),
                                             field("created_at", &P::created_at).optional(),
                                             field("counts", &P::counts));

// Registers both shapes together with EntityCounts, which cannot be described field by field
// because its keys are data.
const shapes::Registered kRegistered(kStatus, kPreview,
                                     shapes::literal<EntityCounts>("EntityCounts",
                                                                   "Record<string, number>"));

}  // namespace

// A map, not a record: its keys are data, so it is written by hand.
void write_json(const EntityCounts& counts, std::string& out) {
  out.push_back('{');
  // Keys are written in the vector's order, with no sorting or duplicate check. For example,
  // {{"tag",3},{"person",2}} gives {"tag":3,"person":2}, and an empty vector gives {}.
  for (size_t i = 0; i < counts.entries.size(); ++i) {
    if (i > 0) out.push_back(',');
    json::write_string(counts.entries[i].first, out);
    out.push_back(':');
    shapes::kind::Int64::write(counts.entries[i].second, out);
  }
  out.push_back('}');
}

void write_json(const WorkspaceStatus& status, std::string& out) { kStatus.write(status, out); }
void write_json(const WorkspacePreview& preview, std::string& out) { kPreview.write(preview, out); }

}  // namespace quillory
