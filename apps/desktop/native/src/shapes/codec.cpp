/*
 * Writes a free JSON value compactly with every object's keys sorted, by setting the JSON writer's
 * sort_keys option.
 */
#include "shapes/codec.h"

#include "json/writer.h"

namespace quillory {

void write_free_json(const json::Value& value, std::string& out) {
  json::WriteOptions options;
  options.sort_keys = true;
  json::write(value, out, options);
}

}  // namespace quillory
