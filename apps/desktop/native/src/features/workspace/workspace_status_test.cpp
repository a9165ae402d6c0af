/*
 * Pins the exact JSON text of the workspace status, the folder preview, a mutation warning and a
 * write result that wraps the status. Any change to key order, null handling or number formatting
 * therefore shows up here. All values are built by hand, without touching the file system.
 */
#include "features/workspace/workspace_status.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/envelope_writers.h"
#include "shapes/mutation_warning.h"

namespace quillory {
namespace {

constexpr std::string_view kDevice = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

TEST(WorkspaceStatusTest, NothingOpenNorRemembered) {
  WorkspaceStatus status;
  status.device_id = kDevice;
  EXPECT_EQ(to_json_text(status),
            R"({"configured":false,"available":false,"path":null,"workspace_id":null,"device_id":")" +
                std::string(kDevice) + R"(","entity_counts":{},"last_error":null})");
}

TEST(WorkspaceStatusTest, OpenWorkspaceWithCountsInTheirOwnOrder) {
  WorkspaceStatus status;
  status.configured = true;
  status.available = true;
  status.path = "C:\\Users\\a\\工作区";
  status.workspace_id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  status.device_id = kDevice;
  // The entries are deliberately out of alphabetical order, to show that the writer keeps the
  // vector's order.
  status.entity_counts.entries = {{"tag", 3}, {"person", 2}};
  status.last_error = "仓库选择配置加载失败：x";
  EXPECT_EQ(to_json_text(status),
            R"({"configured":true,"available":true,"path":"C:\\Users\\a\\工作区",)"
            R"("workspace_id":"0f8fad5b-d9cb-469f-a165-70867728950e","device_id":")" +
                std::string(kDevice) +
                R"(","entity_counts":{"tag":3,"person":2},"last_error":"仓库选择配置加载失败：x"})");
}

TEST(WorkspaceStatusTest, PreviewKeyOrder) {
  WorkspacePreview preview;
  preview.path = "/tmp/w";
  // The largest uint32_t value must come out as a plain integer, with no sign or exponent.
  preview.format_version = 4294967295u;
  // An unset workspace_id is written as an empty string rather than null, because that preview
  // field is not optional. created_at is optional, so it is written as null.
  EXPECT_EQ(to_json_text(preview),
            R"({"path":"/tmp/w","workspace_id":"","format_version":4294967295,"created_at":null,)"
            R"("counts":{}})");
  preview.workspace_id = "w";
  preview.created_at = "2024-05-01T08:30:00Z";
  preview.counts.entries = {{"archive", 1}};
  EXPECT_EQ(to_json_text(preview),
            R"({"path":"/tmp/w","workspace_id":"w","format_version":4294967295,)"
            R"("created_at":"2024-05-01T08:30:00Z","counts":{"archive":1}})");
}

TEST(WorkspaceStatusTest, WarningKeyOrder) {
  EXPECT_EQ(to_json_text(MutationWarning{"workspace_write_pending",
                                         "已保存在本机，将在 Workspace 恢复可写后自动重试。"}),
            R"({"code":"workspace_write_pending","message":"已保存在本机，将在 Workspace 恢复可写后自动重试。"})");
}

// The status as the data of a write result (create_workspace answers it so).
TEST(EnvelopeWritersTest, WorkspaceStatusAsData) {
  MutationResult<WorkspaceStatus> result;
  // Aggregate initialization follows the member order: configured, available, path, workspace_id,
  // device_id, entity_counts, last_error.
  result.data = WorkspaceStatus{true, true, std::string("/w"), std::string("id"), "dev", {}, std::nullopt};
  // A default MutationResult writes "persistence":"committed" and an empty warnings list around
  // the data.
  EXPECT_EQ(to_json_text(result),
            R"({"data":{"configured":true,"available":true,"path":"/w","workspace_id":"id",)"
            R"("device_id":"dev","entity_counts":{},"last_error":null},"persistence":"committed",)"
            R"("warnings":[]})");
}

}  // namespace
}  // namespace quillory
