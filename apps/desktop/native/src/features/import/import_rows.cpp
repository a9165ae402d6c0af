/*
 * Builds the dispatch rows for contact import. Each row binds a handler through command<>, names
 * its JSON arguments where it takes any, and declares which entity types it reads and writes. Only
 * apply_vcard_import writes Person records; the two previews read Person and write nothing, and
 * read_macos_contacts declares no types at all.
 */
#include "features/import/import_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/import/address_book.h"
#include "features/import/contact_import_shapes.h"
#include "features/import/import_apply.h"
#include "features/import/import_candidates.h"
#include "shapes/envelope_writers.h"

namespace quillory {

// These specializations give each payload record type a fixed text name, spelled the same as the
// type itself.
template <>
struct RecordTypeName<ApplyImportPayload> {
  static constexpr std::string_view value = "ApplyImportPayload";
};
template <>
struct RecordTypeName<ContactsPreviewPayload> {
  static constexpr std::string_view value = "ContactsPreviewPayload";
};

std::vector<CommandDefinition> import_rows() {
  using enum EntityType;
  return {
      command<&apply_vcard_import>("apply_vcard_import", {"payload"}, Reads{Person},
                                   Writes{Person}),
      command<&read_macos_contacts>("read_macos_contacts", Reads{}, Writes{}),
      command<&preview_vcard_import>("preview_vcard_import", Reads{Person}, Writes{}),
      command<&preview_contacts_import>("preview_contacts_import", {"payload"}, Reads{Person},
                                        Writes{}),
  };
}

}  // namespace quillory
