/*
 * Declares the archive commands, each acting on the workspace of the AppState it is given. It also
 * holds the user-facing sentences and the upload size limit those commands answer with.
 */
#pragma once

// The archive commands: reading, listing and previewing archives, creating a text or an
// uploaded file archive, parsing and deleting.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "features/archives/archive_shapes.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

// Reads and parse answer with kArchiveMissing; deletes answer with kArchiveGone.
inline constexpr std::string_view kArchiveMissing = "档案不存在。";
inline constexpr std::string_view kArchiveGone = "档案不存在或已被删除。";
inline constexpr std::string_view kArchivePersonMissing = "人物不存在。";
inline constexpr std::string_view kAttachmentSizeMessage = "附件必须大于 0 字节且不超过 25 MiB。";
// 25 × 1024 × 1024 bytes, the 25 MiB the size message names. This exact size passes, and one more
// byte is refused.
inline constexpr size_t kMaxAttachmentBytes = 26'214'400;

Result<Page<ArchiveDto>> list_archives(ArchiveQuery query, AppState& state);
Result<ArchiveDto> get_archive(int64_t id, AppState& state);
Result<ArchivePreview> preview_archive(int64_t id, AppState& state);
Result<MutationResult<ArchiveDto>> create_text_archive(TextArchivePayload payload, AppState& state);
Result<MutationResult<ArchiveDto>> create_upload_archive(UploadArchivePayload payload,
                                                         AppState& state);
Result<MutationResult<ArchiveDto>> parse_archive(int64_t id, AppState& state);
Result<MutationResult<NoData>> delete_archive(int64_t id, AppState& state);

}  // namespace quillory
