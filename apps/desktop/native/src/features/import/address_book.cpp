/*
 * Always fails with the fixed unsupported text; nothing is read.
 */
#include "features/import/address_book.h"

namespace quillory {

Result<NoData, std::string> read_macos_contacts() {
  return std::string(kContactsUnsupportedText);
}

}  // namespace quillory
