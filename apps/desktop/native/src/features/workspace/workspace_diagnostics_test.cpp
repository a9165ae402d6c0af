/*
 * Checks `get_workspace_diagnostics` against a shell state, with and without a connected
 * workspace. It also checks the JSON form of a single diagnostic, key by key.
 */
#include "features/workspace/workspace_diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "features/workspace/workspace_command_test_support.h"
#include "json/writer.h"
#include "shapes/codec.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using workspace_command_test::ShellTest;

class DiagnosticsTest : public ShellTest {};

// The fixture's state starts unconnected, so the answer must be an ok empty array.
TEST_F(DiagnosticsTest, EmptyWithoutAConnection) {
  Result<std::vector<WorkspaceDiagnostic>> diagnostics = get_workspace_diagnostics(state);
  ASSERT_TRUE(diagnostics.ok());
  EXPECT_EQ(to_json_text(*diagnostics), "[]");
}

// A newly made workspace scans clean, so one bad file gives exactly one object.
TEST_F(DiagnosticsTest, OneObjectPerProblemOfAFreshScan) {
  const std::string ws = make_workspace("ws");
  ASSERT_TRUE(state.workspace().connect_workspace(ws).ok());
  EXPECT_EQ(to_json_text(get_workspace_diagnostics(state).value()), "[]");

  // A people record with no frontmatter is the one problem the scan should report.
  scratch.write("ws/people/0f8fad5b-d9cb-469f-a165-70867728950e.md", "no frontmatter at all");
  Result<std::vector<ScanIssue>> issues = state.workspace().load_scan_issues();
  ASSERT_TRUE(issues.ok());
  ASSERT_EQ(issues->size(), 1u);
  Result<std::vector<WorkspaceDiagnostic>> diagnostics = get_workspace_diagnostics(state);
  ASSERT_TRUE(diagnostics.ok());
  // The message is taken from the issue itself and JSON-escaped, so the test does not depend on
  // its wording.
  EXPECT_EQ(to_json_text(*diagnostics),
            R"([{"code":"corrupt_data","message":)" + json::to_compact(json::Value((*issues)[0].message)) +
                R"(,"relative_path":"people/0f8fad5b-d9cb-469f-a165-70867728950e.md"}])");
}

// Non-ASCII text in the message passes through unescaped, and the keys appear in byte order.
TEST(WorkspaceDiagnosticToJsonTest, KeysInByteOrder) {
  EXPECT_EQ(to_json_text(workspace_diagnostic(
                ScanIssue{"tags/x.json", "无法读取实体文件：Permission denied (os error 13)",
                          ErrorCode::WorkspaceUnavailable})),
            R"j({"code":"workspace_unavailable","message":"无法读取实体文件：Permission denied (os error 13)",)j"
            R"("relative_path":"tags/x.json"})");
}

}  // namespace
}  // namespace quillory
