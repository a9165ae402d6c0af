#include "features/archives/archives_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/archives/archive_apply.h"
#include "features/archives/archive_commands.h"
#include "shapes/envelope_writers.h"

namespace quillory {

template <>
struct RecordTypeName<ArchiveQuery> {
  static constexpr std::string_view value = "ArchiveQuery";
};
template <>
struct RecordTypeName<TextArchivePayload> {
  static constexpr std::string_view value = "TextArchivePayload";
};
template <>
struct RecordTypeName<ArchiveApplyPayload> {
  static constexpr std::string_view value = "ArchiveApplyPayload";
};
template <>
struct RecordTypeName<UploadArchivePayload> {
  static constexpr std::string_view value = "UploadArchivePayload";
};

std::vector<CommandDefinition> archives_rows() {
  using enum EntityType;
  return {
      command<&get_archive>("get_archive", {"id"}, {.reads = {Person, Archive}}),
      command<&list_archives>("list_archives", {"query"}, {.reads = {Person, Archive}}),
      command<&parse_archive>("parse_archive", {"id"},
                              {.reads = {Person, Archive}, .writes = {Archive}}),
      command<&delete_archive>("delete_archive", {"id"}, {.reads = {Archive}, .writes = {Archive}}),
      command<&preview_archive>("preview_archive", {"id"}, {.reads = {Archive}}),
      command<&create_text_archive>("create_text_archive", {"payload"},
                                    {.reads = {Person}, .writes = {Archive}}),
      command<&create_upload_archive>("create_upload_archive", {"payload"},
                                      {.reads = {Person}, .writes = {Archive}}),
      command<&apply_archive_to_person>("apply_archive_to_person", {"id", "payload"},
                                        {.reads = {Person, Archive}, .writes = {Person, Archive}}),
  };
}

}  // namespace quillory
