#include "features/import/import_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"
#include "features/import/address_book.h"

namespace quillory {
namespace {

using unbuilt::Record;
using unbuilt::kPeople;

}  // namespace

std::vector<CommandDefinition> import_rows() {
  return {
      command<kPeople<Record<"ApplyImportPayload">>>("apply_vcard_import", {"payload"}),
      command<&read_macos_contacts>("read_macos_contacts"),
      command<kPeople<>>("preview_vcard_import"),
      command<kPeople<Record<"ContactsPreviewPayload">>>("preview_contacts_import", {"payload"}),
  };
}

}  // namespace quillory
