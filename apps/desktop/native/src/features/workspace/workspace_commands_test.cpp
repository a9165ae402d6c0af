// The ten workspace rows of the command table reach their bodies and answer in the shapes
// the page reads.

#include <gtest/gtest.h>

#include <string>

#include "dispatch/dispatcher.h"
#include "features/workspace/workspace_command_test_support.h"
#include "features/workspace/workspace_rows.h"
#include "json/reader.h"

namespace quillory {
namespace {

using workspace_command_test::kDevice;
using workspace_command_test::ShellTest;

class WorkspaceCommandsTest : public ShellTest {
 protected:
  // The table is built once, on first use, from workspace_rows() and shared by every test of the
  // suite.
  static const CommandTable& table() {
    static const CommandTable rows(workspace_rows());
    return rows;
  }
  // Parses `arguments` as JSON (a text that fails to parse ends the test in value()) and runs the
  // named row against this fixture's state. A name with no row answers nothing: the expectation
  // fails and a default InvokeAnswer comes back, so the comparisons after it still run.
  InvokeAnswer call(std::string_view name, const std::string& arguments) {
    std::optional<InvokeAnswer> answer =
        run_command(table(), name, json::parse_json_value(arguments).value(), &state);
    EXPECT_TRUE(answer.has_value()) << name;
    return answer.value_or(InvokeAnswer{});
  }
  // Turns a path into a JSON string literal, quotes and escapes included, so it can be spliced
  // into argument and answer texts; for example, abc becomes "abc".
  static std::string text(const std::string& s) { return json::to_compact(json::Value(s)); }
};

TEST_F(WorkspaceCommandsTest, TheRowsAnswerFromTheirBodies) {
  // Before anything is connected, the status names only this device, diagnostics are empty, and
  // the pending queue is refused as unavailable but retryable.
  know_selection_file();
  const std::string device(kDevice);
  EXPECT_EQ(call("get_workspace_status", "{}"),
            InvokeAnswer::resolved(R"({"configured":false,"available":false,"path":null,"workspace_id":null,"device_id":")" +
                                   device + R"(","entity_counts":{},"last_error":null})"));
  EXPECT_EQ(call("get_workspace_diagnostics", "{}"), InvokeAnswer::resolved("[]"));
  EXPECT_EQ(call("get_pending_operations", "{}"),
            InvokeAnswer::rejected(json::parse_json_value(
                                       R"({"code":"workspace_unavailable","message":"Workspace 未连接。","retryable":true})")
                                       .value()));

  scratch.make_dirs("parent");
  // Creating ws under parent answers the connected status wrapped as a committed mutation with no
  // warnings.
  InvokeAnswer created = call("create_workspace", R"({"parentPath":)" + text(scratch.at("parent")) + R"(,"name":"ws"})");
  ASSERT_TRUE(created.is_resolved()) << created.json;
  EXPECT_EQ(created.json.rfind(R"({"data":{"configured":true,"available":true,"path":)" + text(scratch.at("parent/ws")), 0), 0u)
      << created.json;
  EXPECT_NE(created.json.find(R"("entity_counts":{},"last_error":null},"persistence":"committed","warnings":[]})"),
            std::string::npos);

  // A rescan answers exactly what a fresh status read does. With the workspace connected, the
  // retry and pending rows now resolve empty instead of being refused.
  InvokeAnswer status = call("rescan_workspace", "{}");
  EXPECT_EQ(status, call("get_workspace_status", "{}"));
  EXPECT_NE(status.json.find(R"("available":true)"), std::string::npos);
  EXPECT_EQ(call("retry_pending_operations", "{}"),
            InvokeAnswer::resolved(R"({"committed":[],"still_pending":[]})"));
  EXPECT_EQ(call("get_pending_operations", "{}"), InvokeAnswer::resolved("[]"));

  InvokeAnswer preview = call("preview_workspace", R"({"path":)" + text(scratch.at("parent/ws")) + "}");
  ASSERT_TRUE(preview.is_resolved()) << preview.json;
  EXPECT_NE(preview.json.find(R"("format_version":1)"), std::string::npos);

  // Opening the folder and initializing it give the same answer, because initialize finds the
  // manifest and opens the workspace rather than making a new one.
  InvokeAnswer opened = call("open_workspace", R"({"path":)" + text(scratch.at("parent/ws")) + "}");
  ASSERT_TRUE(opened.is_resolved()) << opened.json;
  InvokeAnswer initialized = call("initialize_workspace", R"({"path":)" + text(scratch.at("parent/ws")) + "}");
  ASSERT_TRUE(initialized.is_resolved()) << initialized.json;
  EXPECT_EQ(opened, initialized);

  // The reveal fails with a plain text.
  EXPECT_EQ(call("open_workspace_in_finder", R"({"path":)" + text(scratch.at("nowhere")) + "}"),
            InvokeAnswer::rejected_text("仓库目录不存在：No such file or directory (os error 2)"));
  // A refused creation answers the error object.
  EXPECT_EQ(call("create_workspace", R"({"parentPath":)" + text(scratch.at("parent")) + R"(,"name":"ws"})").json,
            R"({"code":"validation","message":)" + text(std::string(
                "该文件夹已经是羽笺仓库，请直接打开它。")) + R"(,"retryable":false})");
}

}  // namespace
}  // namespace quillory
