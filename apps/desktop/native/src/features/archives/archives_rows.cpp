#include "features/archives/archives_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::OptionalRecord;
using unbuilt::kActivity;

}  // namespace

std::vector<CommandDefinition> archives_rows() {
  return {
      command<kActivity<Id>>("get_archive", {"id"}),
      command<kActivity<Record<"ArchiveQuery">>>("list_archives", {"query"}),
      command<kActivity<Id>>("parse_archive", {"id"}),
      command<kActivity<Id>>("delete_archive", {"id"}),
      command<kActivity<Id>>("preview_archive", {"id"}),
      command<kActivity<Record<"TextArchivePayload">>>("create_text_archive", {"payload"}),
      command<kActivity<Record<"UploadArchivePayload">>>("create_upload_archive", {"payload"}),
      command<kActivity<Id, OptionalRecord<"ArchiveApplyPayload">>>("apply_archive_to_person",
                                                                    {"id", "payload"}),
  };
}

}  // namespace quillory
