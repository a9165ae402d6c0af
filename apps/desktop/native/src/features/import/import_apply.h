#pragma once

// apply_vcard_import: the reviewed candidates become new persons or are merged into the
// persons they matched. Each person is its own write; a candidate that cannot be written
// is skipped with a warning and the others go on, so the counts always tell what was
// written and a retry does not make the written persons twice.

#include "base/result.h"
#include "features/import/contact_import_shapes.h"
#include "shapes/mutation_result.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kMergeTargetMissing = "：未找到待合并人物，已跳过。";
inline constexpr std::string_view kImportFailedPrefix = "：导入失败，已跳过。";
inline constexpr std::string_view kTagsNotImported = "标签导入暂未自动创建；人物数据已完成导入。";
inline constexpr std::string_view kDefaultImportSource = "vcard_import";

Result<MutationResult<ImportResult>> apply_vcard_import(ApplyImportPayload payload,
                                                        AppState& state);

}  // namespace quillory
