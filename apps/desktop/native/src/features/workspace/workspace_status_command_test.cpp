/*
 * Tests get_workspace_status against a scratch workspace on disk, using the shared shell fixture.
 * Without a connection, the status reports the remembered selection and the last error. With a
 * connection, the folder and manifest are read again at every call. Between calls the tests edit,
 * remove and rename files and compare the full JSON text, so they also pin the key order and the
 * exact error wording. connected_workspace_root is checked for its answer when no workspace is
 * connected.
 */
#include "features/workspace/workspace_status_command.h"

#include <gtest/gtest.h>

#include <string>

#include "features/workspace/workspace_activation.h"
#include "features/workspace/workspace_command_test_support.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using workspace_command_test::kDevice;
using workspace_command_test::ShellTest;

class StatusTest : public ShellTest {
 protected:
  // Serializes the status through the shape writers, so each expectation is the exact text the
  // page receives. value() is taken directly because the command is documented never to fail.
  std::string status() { return to_json_text(get_workspace_status(state).value()); }
  std::string device() const { return std::string(kDevice); }
};

TEST_F(StatusTest, WithoutAConnection) {
  EXPECT_EQ(status(), R"({"configured":false,"available":false,"path":null,"workspace_id":null,"device_id":")" +
                          device() + R"(","entity_counts":{},"last_error":null})");
  // A remembered workspace that could not be opened at start.
  state.selected_workspace_slot().store(std::filesystem::path("/gone/羽笺"));
  // With no connection, the stored selection becomes path and the stored error becomes last_error
  // unchanged, while available stays false.
  state.set_last_error(std::string("工作区不可访问：No such file or directory (os error 2)"));
  EXPECT_EQ(status(), R"({"configured":true,"available":false,"path":"/gone/羽笺","workspace_id":null,"device_id":")" +
                          device() +
                          R"j(","entity_counts":{},"last_error":"工作区不可访问：No such file or directory (os error 2)"})j");
  // The last error is not reported once a workspace is open, and clearing it works.
  state.set_last_error(std::nullopt);
  EXPECT_FALSE(state.last_error());
}

TEST_F(StatusTest, WithAConnectionTheFoldersAreLookedAtAgain) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  // The trailing "/./" is given on purpose. The expected path below is the plain ws, so the
  // reported root is the canonical one.
  ASSERT_TRUE(activate_workspace(ws + "/./", state).ok());
  // This is set before the status is read, to show that a connected workspace does not report the
  // app's last error.
  state.set_last_error(std::string("ignored while connected"));
  const std::string connected = R"({"configured":true,"available":true,"path":")" + ws +
                                R"(","workspace_id":"11111111-2222-4333-8444-555555555555","device_id":")" +
                                device() + R"(","entity_counts":{},"last_error":null})";
  EXPECT_EQ(status(), connected);
  // Nothing cached: the rescan is the same reading, and sees new files.
  Result<WorkspaceStatus> rescanned = get_workspace_status(state);
  EXPECT_EQ(to_json_text(*rescanned), connected);
  // A tag file written after the first reading is counted at once, because counts are not carried
  // over between calls.
  scratch.write("ws/tags/a1b2c3d4-0000-4000-8000-000000000001.json", "{}");
  EXPECT_NE(status().find(R"("entity_counts":{"tag":1})"), std::string::npos);

  // The manifest is checked at every call: one that no longer validates makes the
  // workspace unavailable in the manifest check's own words, and it is available again by
  // itself once the manifest is back.
  const std::string manifest = scratch.read("ws/quillory.workspace.json");
  // These are three manifests that fail the check in different ways: a non-string id, text that is
  // not JSON, and an id string of the wrong form. Each one gives the same corrupt-manifest prefix.
  for (const std::string& bytes : {std::string(R"({"workspace_id":7})"), std::string("not json"),
                                  std::string(R"({"workspace_id":"any text"})")}) {
    scratch.write("ws/quillory.workspace.json", bytes);
    const std::string seen = status();
    EXPECT_NE(seen.find(R"({"configured":true,"available":false,"path":")" + ws +
                        R"(","workspace_id":null,"device_id":")" + device() +
                        R"(","entity_counts":{},"last_error":"工作区清单损坏：)"),
              std::string::npos)
        << bytes << " " << seen;
  }
  // A missing manifest gives a different message from a corrupt one, and that message carries the
  // operating system's error text.
  std::filesystem::remove(scratch.at("ws/quillory.workspace.json"));
  const std::string missing = R"({"configured":true,"available":false,"path":")" + ws +
                              R"(","workspace_id":null,"device_id":")" + device() +
                              R"j(","entity_counts":{},"last_error":"无法解析工作区清单：No such file or directory (os error 2)"})j";
  EXPECT_EQ(status(), missing);
  EXPECT_EQ(to_json_text(*get_workspace_status(state)), missing);
  scratch.write("ws/quillory.workspace.json", manifest);
  EXPECT_NE(status().find(R"("available":true)"), std::string::npos);

  // The whole folder gone, and back.
  std::filesystem::rename(ws, ws + "-away");
  // Renaming the folder away makes the root itself unreadable. The path stays the remembered one,
  // and workspace_id becomes null.
  EXPECT_NE(status().find(R"j("available":false,"path":")j" + ws +
                          R"j(","workspace_id":null)j"),
            std::string::npos);
  EXPECT_NE(status().find(R"j("last_error":"工作区不可访问：No such file or directory (os error 2)")j"),
            std::string::npos);
  std::filesystem::rename(ws + "-away", ws);
  EXPECT_NE(status().find(R"("available":true,"path":")" + ws +
                          R"(","workspace_id":"11111111-2222-4333-8444-555555555555")"),
            std::string::npos);
}

// Without activation the service holds no root, so the answer is the unavailable error with its
// fixed message.
TEST_F(StatusTest, ConnectedRootNeedsAConnection) {
  Result<std::string> root = connected_workspace_root(state.workspace());
  ASSERT_FALSE(root.ok());
  EXPECT_EQ(root.error(), CommandError::unavailable("Workspace 未连接。"));
}

}  // namespace
}  // namespace quillory
