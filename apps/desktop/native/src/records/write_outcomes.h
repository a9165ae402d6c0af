#pragma once

// How the answer of a write becomes the answer of a command: a write that reached the
// folder is "committed"; one that waits in the local queue is "pending_workspace" with the
// queued operation's id and a warning for the user; a failed one is the command's error.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "shapes/mutation_result.h"
#include "workspace/write_results.h"

namespace quillory {

class AppState;

inline constexpr std::string_view kPendingWarningCode = "workspace_write_pending";
inline constexpr std::string_view kPendingWriteMessage =
    "已保存在本机，将在 Workspace 恢复可写后自动重试。";

// A write queued behind a held write of its record (one that cannot land until the person
// settles it in Settings) would otherwise be told it waits for the folder, which is fine.
inline constexpr std::string_view kHeldWarningCode = "workspace_write_held";
inline constexpr std::string_view kHeldWriteMessage =
    "已保存在本机，排在此记录一项被搁置的写入之后；请在设置中处理那项写入。";

// "已在本机保存 3 项操作，将在 Workspace 恢复可写后自动重试。"
std::string batch_pending_message(size_t queued_writes);

// The part of a MutationResult that tells what became of the write.
struct WriteMeta {
  Persistence persistence = Persistence::Committed;
  std::optional<std::string> operation_id;
  std::vector<MutationWarning> warnings;
  bool operator==(const WriteMeta&) const = default;
};

// Applied: committed, no id, no warning. Queued: pending, the operation's id and the
// single-write warning, or the held-write warning when the write waits behind a held write
// of its record. What the write left undone on purpose (a kept file) goes to standard
// error, a line each.
WriteMeta attach_pending_warning(WorkspaceWriteResult result);

// Lines for whoever runs the program from a terminal: one each on standard error.
void print_warning_lines(const std::vector<std::string>& lines);

template <class T>
MutationResult<T> mutation_result(std::optional<T> data, WriteMeta meta) {
  MutationResult<T> result;
  result.data = std::move(data);
  result.persistence = meta.persistence;
  result.operation_id = std::move(meta.operation_id);
  result.warnings = std::move(meta.warnings);
  return result;
}

// The writer every write names: the device id, or a fresh random id when that text does
// not read as a UUID.
Uuid write_actor(const AppState& state);

// Hands one record write to the workspace service and answers its write meta; the
// service's error unchanged.
Result<WriteMeta> finish_batch_mutation(AppState& state, EntityType kind, EntityMutation mutation,
                                        WritePrecondition precondition);

// The same for a command that writes one record and answers the view it built before the
// write; the view is answered as it is, whatever revision the file got.
template <class View>
Result<MutationResult<View>> finish_mutation(AppState& state, EntityType kind,
                                             EntityMutation mutation,
                                             WritePrecondition precondition, View view) {
  Result<WriteMeta> meta =
      finish_batch_mutation(state, kind, std::move(mutation), std::move(precondition));
  if (!meta.ok()) return std::move(meta).error();
  return mutation_result<View>(std::move(view), std::move(meta).value());
}

// Whether the write meta says the write waits behind a held write.
bool waits_behind_held(const WriteMeta& meta);

// The answer of a command that wrote several records: committed when none of the writes
// was queued; otherwise pending, with the id of the first queued write, the held-write
// warning when any of them waits behind a held write, and then a warning that counts the
// writes that wait for the folder, when there are any: one behind a held write waits for the
// person, not for the folder. The warnings of the single writes are dropped.
template <class Data>
MutationResult<Data> summarize_batch_pending(Data data, std::vector<WriteMeta> metas) {
  size_t waiting_for_folder = 0;
  bool behind_held = false;
  const WriteMeta* first_queued = nullptr;
  for (const WriteMeta& meta : metas) {
    if (meta.persistence != Persistence::PendingWorkspace) continue;
    if (first_queued == nullptr) first_queued = &meta;
    if (waits_behind_held(meta)) {
      behind_held = true;
    } else {
      ++waiting_for_folder;
    }
  }
  WriteMeta summary;
  if (first_queued != nullptr) {
    summary.persistence = Persistence::PendingWorkspace;
    summary.operation_id = first_queued->operation_id;
    if (behind_held) {
      summary.warnings.push_back(
          MutationWarning{std::string(kHeldWarningCode), std::string(kHeldWriteMessage)});
    }
    if (waiting_for_folder > 0) {
      summary.warnings.push_back(MutationWarning{std::string(kPendingWarningCode),
                                                 batch_pending_message(waiting_for_folder)});
    }
  }
  return mutation_result<Data>(std::move(data), std::move(summary));
}

// The tail of every delete: writes the record's tombstone, stamped now, with the record's
// revision as the snapshot showed it (not incremented) and the given precondition. With
// `remove_attachment`, the uploaded file of that name goes with the record, in the same
// write (see WriteTombstoneOperation): the delete is committed once both are in the folder,
// and pending while either waits in the queue.
Result<MutationResult<NoData>> delete_entity_result(
    AppState& state, EntityType kind, const Uuid& entity_id, uint64_t revision,
    const Uuid& updated_by, WritePrecondition precondition,
    std::optional<Uuid> remove_attachment = std::nullopt);

}  // namespace quillory
