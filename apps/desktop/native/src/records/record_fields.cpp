#include "records/record_fields.h"

#include "records/record_readers.h"

namespace quillory {

// The view readers already hold these rules; command bodies use the same ones.
std::optional<std::string> record_optional_string(const EntityDocument& record,
                                                  std::string_view field) {
  return record_optional_text(record, field);
}

std::string record_string(const EntityDocument& record, std::string_view field) {
  return record_text(record, field);
}

}  // namespace quillory
