#pragma once

#include <string>

#include "json/value.h"
#include "model/document.h"

namespace quillory {

// Puts one field into a record, replacing any earlier value under the same name; the
// fields stay sorted by key bytes.
void set_document_field(EntityDocument& document, std::string name, json::Value value);

}  // namespace quillory
