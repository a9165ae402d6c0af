/*
 * Lists the archive commands for dispatch. Each row binds a handler to its command name, the names
 * of its arguments and the entity types it reads and writes.
 */
#include "features/archives/archives_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/archives/archive_apply.h"
#include "features/archives/archive_commands.h"
#include "shapes/envelope_writers.h"

namespace quillory {

// Names the four payload types for the command binding, with the same text their shapes use.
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

// Argument names are the keys a call supplies. The Reads and Writes lists say which entity types
// each command touches; only the apply command writes both persons and archives.
std::vector<CommandDefinition> archives_rows() {
  using enum EntityType;
  return {
      command<&get_archive>("get_archive", {"id"}, Reads{Person, Archive}, Writes{}),
      command<&list_archives>("list_archives", {"query"}, Reads{Person, Archive}, Writes{}),
      command<&parse_archive>("parse_archive", {"id"}, Reads{Person, Archive}, Writes{Archive}),
      command<&delete_archive>("delete_archive", {"id"}, Reads{Archive}, Writes{Archive}),
      command<&preview_archive>("preview_archive", {"id"}, Reads{Archive}, Writes{}),
      command<&create_text_archive>("create_text_archive", {"payload"}, Reads{Person},
                                    Writes{Archive}),
      command<&create_upload_archive>("create_upload_archive", {"payload"}, Reads{Person},
                                      Writes{Archive}),
      command<&apply_archive_to_person>("apply_archive_to_person", {"id", "payload"},
                                        Reads{Person, Archive}, Writes{Person, Archive}),
  };
}

}  // namespace quillory
