/*
 * Turns a RetryReport into its JSON object. id_list copies each operation id into a JSON array in
 * list order, and only the committed and still_pending lists are written, in that order.
 */
#include "workspace/write_results.h"

namespace quillory {

namespace {

json::Value id_list(const std::vector<std::string>& ids) {
  json::Array out;
  out.reserve(ids.size());
  for (const std::string& id : ids) out.emplace_back(id);
  return json::Value(std::move(out));
}

}  // namespace

json::Value retry_report_to_json(const RetryReport& report) {
  json::Object object;
  object.push_back(json::Member{"committed", id_list(report.committed)});
  object.push_back(json::Member{"still_pending", id_list(report.still_pending)});
  return json::Value(std::move(object));
}

}  // namespace quillory
