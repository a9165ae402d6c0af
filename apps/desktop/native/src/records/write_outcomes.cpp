/*
 * Turns the workspace service's answer to a write into the write meta a command reports, and wraps
 * the single-record and delete paths around apply_workspace_mutation. A write goes to the service,
 * then attach_pending_warning reads its variant: Applied keeps the default committed meta, while
 * Queued gives pending with the operation id and one warning. The service's warning lines go to
 * standard error first, whatever the outcome. A service error is passed back untouched, so no meta
 * is built for it.
 */
#include "records/write_outcomes.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "base/timestamp.h"
#include "model/queued_operation.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"

namespace quillory {

// The count is written in decimal inside fixed text; summarize_batch_pending calls this only with
// a count above zero, so 3 writes waiting for the folder give the message with 3 in it.
std::string batch_pending_message(size_t queued_writes) {
  return "已在本机保存 " + std::to_string(queued_writes) +
         " 项操作，将在 Workspace 恢复可写后自动重试。";
}

void print_warning_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
  // Flushes only when something was printed, so a write without warning lines leaves standard
  // error alone.
  if (!lines.empty()) std::fflush(stderr);
}

WriteMeta attach_pending_warning(WorkspaceWriteResult result) {
  // Printed before the variant is looked at, so the lines reach standard error for applied and
  // queued writes alike.
  print_warning_lines(result.warnings);
  WriteMeta meta;
  // Any alternative other than Queued, such as Applied, leaves meta at its defaults: committed, no
  // id, no warnings.
  if (auto* queued = std::get_if<WorkspaceWriteResult::Queued>(&result.value)) {
    meta.persistence = Persistence::PendingWorkspace;
    meta.operation_id = std::move(queued->operation_id);
    // Exactly one warning per queued write: the held code replaces the pending one rather than
    // joining it, which waits_behind_held and the batch summary rely on.
    meta.warnings.push_back(
        queued->behind_held
            ? MutationWarning{std::string(kHeldWarningCode), std::string(kHeldWriteMessage)}
            : MutationWarning{std::string(kPendingWarningCode), std::string(kPendingWriteMessage)});
  }
  return meta;
}

// Judged by warning code alone, so any meta that carries the held code counts as held.
bool waits_behind_held(const WriteMeta& meta) {
  return std::any_of(meta.warnings.begin(), meta.warnings.end(),
                     [](const MutationWarning& warning) { return warning.code == kHeldWarningCode; });
}

Uuid write_actor(const AppState& state) {
  Result<Uuid, std::string> parsed = Uuid::parse(state.device_id());
  // A device id that does not parse gets a new random id on every call, not one kept for the
  // state, as the tests check.
  return parsed.ok() ? parsed.value() : Uuid::random_v4();
}

Result<WriteMeta> finish_batch_mutation(AppState& state, EntityType kind, EntityMutation mutation,
                                        WritePrecondition precondition) {
  Result<WorkspaceWriteResult> written = state.workspace().apply_workspace_mutation(
      WriteEntityOperation{kind, std::move(mutation), std::move(precondition)});
  // The service's error goes back as it is; no meta is built for a failed write.
  if (!written.ok()) return std::move(written).error();
  return attach_pending_warning(std::move(written).value());
}

Result<MutationResult<NoData>> delete_entity_result(
    AppState& state, EntityType kind, const Uuid& entity_id, uint64_t revision,
    const Uuid& updated_by, WritePrecondition precondition,
    std::optional<Uuid> remove_attachment) {
  // The revision is passed as given, not incremented, and the timestamp is taken here, at the
  // moment of the delete.
  WriteTombstoneOperation tombstone{kind,       entity_id,
                                    revision,   Timestamp::now(),
                                    updated_by, std::move(precondition),
                                    remove_attachment};
  Result<WorkspaceWriteResult> written =
      state.workspace().apply_workspace_mutation(std::move(tombstone));
  if (!written.ok()) return std::move(written).error();
  // A delete answers no data, only what became of the tombstone write.
  return mutation_result<NoData>(std::nullopt, attach_pending_warning(std::move(written).value()));
}

}  // namespace quillory
