/*
 * Puts one field into a record's fields through the sorted insert, keeping them sorted.
 */
#include "workspace/document_field.h"

#include <utility>

namespace quillory {

void set_document_field(EntityDocument& document, std::string name, json::Value value) {
  json::sorted_insert(document.fields, std::move(name), std::move(value));
}

}  // namespace quillory
