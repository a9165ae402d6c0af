/*
 * Checks record arguments whose types are not yet defined. Any object or array is accepted; any
 * other value is refused with the record reader's invalid-type message. Also builds the
 * unsupported error whose sentence names one of three features.
 */
#include "dispatch/unbuilt.h"

#include "model/envelope.h"

namespace quillory {

std::optional<std::string> read_pending_record(const json::Value& value,
                                               std::string_view type_name) {
  if (value.is_object() || value.is_array()) return std::nullopt;
  return invalid_type_message(value, "struct " + std::string(type_name));
}

std::string_view not_built_message(Feature feature) {
  switch (feature) {
    case Feature::PeopleAndOrganizations:
      return "人物与组织功能尚未实现。";
    case Feature::ActivityRecords:
      return "活动记录功能尚未实现。";
    case Feature::GraphAndInsights:
      return "关系图谱与洞察功能尚未实现。";
  }
  // Reached only by a Feature value outside the three enumerators.
  return "该功能尚未实现。";
}

void write_json(const NotBuilt&, std::string& out) { out += "null"; }

CommandError not_built_error(Feature feature) {
  return CommandError::unsupported(std::string(not_built_message(feature)));
}

}  // namespace quillory
