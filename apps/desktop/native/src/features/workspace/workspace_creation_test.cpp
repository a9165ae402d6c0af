#include "features/workspace/workspace_creation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "features/workspace/new_workspace.h"
#include "features/workspace/workspace_command_test_support.h"
#include "features/workspace/workspace_diagnostics.h"
#include "features/workspace/workspace_status_command.h"
#include "json/reader.h"
#include "model/manifest.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"
#include "workspace/entity_files.h"
#include "workspace/workspace_service.h"
#include "workspace/workspace_test_support.h"

namespace quillory {
namespace {

using workspace_command_test::kDevice;
using workspace_command_test::ShellTest;

class CreationTest : public ShellTest {
 protected:
  void SetUp() override { know_selection_file(); }

  std::string connected_root() {
    Result<std::string> root = connected_workspace_root(state.workspace());
    return root.ok() ? *root : std::string();
  }
  WorkspaceManifest manifest_of(const std::string& relative) {
    return manifest_from_json_text(scratch.read(relative + "/quillory.workspace.json")).value();
  }
};

TEST_F(CreationTest, MakesTheTreeTheManifestAndTheProfileAndOpensIt) {
  scratch.make_dirs("parent");
  Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "我的仓库", state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  const std::string root = scratch.at("parent/我的仓库");

  for (std::string_view folder : kWorkspaceFolders) {
    EXPECT_TRUE(std::filesystem::is_directory(root + "/" + std::string(folder))) << folder;
  }
  // The manifest: new id, this device, the text that new_manifest_text gives.
  const std::string text = scratch.read("parent/我的仓库/quillory.workspace.json");
  WorkspaceManifest manifest = manifest_of("parent/我的仓库");
  EXPECT_EQ(manifest.created_by->to_string(), kDevice);
  EXPECT_EQ(text, new_manifest_text(manifest.workspace_id, *manifest.created_by, manifest.created_at));
  EXPECT_NE(text.find("+00:00\""), std::string::npos);
  // The owner's profile.
  Result<EntityDocument> profile = read_entity_document(root, "profile/profile.md");
  ASSERT_TRUE(profile.ok()) << profile.error().message;
  EXPECT_EQ(*json::sorted_find(profile->fields, "name"), json::Value("我"));
  EXPECT_EQ(profile->envelope.updated_by.to_string(), kDevice);

  EXPECT_EQ(to_json_text(*created),
            R"({"data":{"configured":true,"available":true,"path":")" + root +
                R"(","workspace_id":")" + manifest.workspace_id.to_string() + R"(","device_id":")" +
                std::string(kDevice) +
                R"(","entity_counts":{},"last_error":null},"persistence":"committed","warnings":[]})");
  EXPECT_EQ(connected_root(), root);
  EXPECT_EQ(scratch.read("config/workspace-selection.json"), selection_file_text(root));
  EXPECT_FALSE(state.change_receiver_slot().take());
  // A scan of it meets no problem.
  Result<std::vector<WorkspaceDiagnostic>> diagnostics = get_workspace_diagnostics(state);
  ASSERT_TRUE(diagnostics.ok());
  EXPECT_TRUE(diagnostics->empty());
}

TEST_F(CreationTest, ANameIsOneFolderName) {
  scratch.make_dirs("parent");
  for (std::string name : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                           std::string("/abs"), std::string("a\0b", 3)}) {
    Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), name, state);
    ASSERT_FALSE(created.ok()) << name;
    EXPECT_EQ(created.error(), CommandError::validation(std::string(kBadWorkspaceNameMessage))) << name;
  }
  EXPECT_TRUE(scratch.names("parent").empty());
  EXPECT_FALSE(state.workspace().is_workspace_connected());
}

// A folder with a manifest keeps it: a new id would split it from every synced copy.
TEST_F(CreationTest, AnExistingManifestIsNeverReplaced) {
  make_workspace("parent/ws");
  const std::string before = scratch.read("parent/ws/quillory.workspace.json");
  Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "ws", state);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), CommandError::validation(std::string(kExistingManifestMessage)));
  EXPECT_EQ(scratch.read("parent/ws/quillory.workspace.json"), before);
  EXPECT_EQ(scratch.names("parent/ws"), std::vector<std::string>{"quillory.workspace.json"});
  EXPECT_FALSE(state.workspace().is_workspace_connected());
}

// A manifest found in place may be one an earlier create renamed in before the flush of
// the root that was to keep it failed: the retry flushes it, then the root, before it
// answers that the folder is a workspace already; a flush that fails is the answer.
TEST_F(CreationTest, AManifestFoundInPlaceIsFlushedThenItsFolder) {
  const std::string root = make_workspace("parent/ws");
  const size_t before = fs->call_log().size();
  Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "ws", state);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), CommandError::validation(std::string(kExistingManifestMessage)));
  EXPECT_EQ(workspace_test::flushes_since(*fs, before),
            (std::vector<FsCall>{{FsOp::SyncFile, root + "/quillory.workspace.json"},
                                 {FsOp::SyncDir, root}}));

  fs->fail_once(FsOp::SyncDir, EIO, path_is(root));
  created = create_workspace(scratch.at("parent"), "ws", state);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().message, "无法写入清单：" + OsError{EIO}.text());
}

TEST_F(CreationTest, AManifestThatAppearsMeanwhileIsKept) {
  scratch.make_dirs("parent");
  workspace_test::HookFileSystem hooked(real);
  auto shared = std::shared_ptr<FileSystem>(&hooked, [](FileSystem*) {});
  AppState racing(std::string(kDevice), shared, WorkspaceServiceOptions{false});
  racing.set_cache_db_path(scratch.at("data/workspace-cache.sqlite3"));
  // Another device's manifest arrives between the check and the write.
  hooked.on(workspace_test::HookFileSystem::When::Before, FsOp::RenameNoReplace,
            path_ends_with("quillory.workspace.json"), 1,
            [&] { make_workspace("parent/ws", service_test::kWorkspaceB); });
  Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "ws", racing);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), CommandError::validation(std::string(kExistingManifestMessage)));
  EXPECT_EQ(manifest_of("parent/ws").workspace_id.to_string(), service_test::kWorkspaceB);
  EXPECT_EQ(hooked.pending(), 0u);
}

// Below the folder the workspace is made in nothing follows a link: a link where one of its
// folders should be stops the creation with the link's path, and nothing is made or
// written where it points.
TEST_F(CreationTest, ALinkWhereAFolderOfTheWorkspaceShouldBeStopsTheCreationAndIsNamed) {
  for (const std::string link : {"system", "people", "attachments", "system/tombstones"}) {
    SCOPED_TRACE(link);
    std::filesystem::remove_all(scratch.at("parent"));
    std::filesystem::remove_all(scratch.at("elsewhere"));
    scratch.make_dirs("parent/ws/system");
    scratch.make_dirs("elsewhere");
    if (link == "system") std::filesystem::remove(scratch.at("parent/ws/system"));
    std::filesystem::create_directory_symlink(scratch.at("elsewhere"), scratch.at("parent/ws/" + link));

    Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "ws", state);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error(),
              CommandError::internal("无法创建目录 " + link + "：" + OsError{ELOOP}.text()));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.at("elsewhere")));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.at("parent/ws/" + link)));
    EXPECT_FALSE(scratch.exists("parent/ws/quillory.workspace.json"));
    EXPECT_FALSE(state.workspace().is_workspace_connected());
  }
}

TEST_F(CreationTest, FailuresOfTheSteps) {
  struct Case {
    FsOp op;
    std::string path_end;
    CommandError error;
  };
  const std::vector<Case> cases = {
      {FsOp::MakeDir, "/ws", CommandError::internal("无法创建仓库目录：Permission denied (os error 13)")},
      {FsOp::MakeDir, "/relationship-types",
       CommandError::internal("无法创建目录 relationship-types：Permission denied (os error 13)")},
      {FsOp::MakeDir, "/system/tombstones/relationship_type",
       CommandError::internal("无法创建目录 system/tombstones/relationship_type：Permission denied (os error 13)")},
      {FsOp::WriteNewFile, "", CommandError::internal("无法写入清单：Permission denied (os error 13)")},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(scratch.at("parent"));
    scratch.make_dirs("parent");
    fs->clear_faults();
    if (c.op == FsOp::WriteNewFile) {
      fs->fail_always(c.op, EACCES, path_contains("quillory.workspace.json"));
    } else {
      fs->fail_always(c.op, EACCES, path_ends_with(c.path_end));
    }
    Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "ws", state);
    ASSERT_FALSE(created.ok()) << c.error.message;
    EXPECT_EQ(created.error(), c.error);
  }
  fs->clear_faults();
  AppState no_cache(std::string(kDevice), fs, WorkspaceServiceOptions{false});
  std::filesystem::remove_all(scratch.at("parent"));
  Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "ws", no_cache);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), CommandError::internal("应用缓存目录尚未初始化。"));
}

TEST_F(CreationTest, AKeptProfileAndADeviceIdThatIsNoUuid) {
  // A folder without a manifest but with an owner's profile from before.
  scratch.make_dirs("parent/ws");
  EntityMutation earlier = default_profile_draft(Uuid::random_v4());
  earlier.set_field("name", FieldMutation::set(json::Value("Ada")));
  ASSERT_TRUE(write_entity_file(scratch.at("parent/ws"), EntityType::Profile, earlier,
                                WritePrecondition::absent())
                  .ok());
  const std::string kept = scratch.read("parent/ws/profile/profile.md");
  AppState odd("not-a-uuid", fs, WorkspaceServiceOptions{false});
  odd.set_cache_db_path(scratch.at("data/workspace-cache.sqlite3"));
  Result<MutationResult<WorkspaceStatus>> created = create_workspace(scratch.at("parent"), "ws", odd);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(scratch.read("parent/ws/profile/profile.md"), kept);
  // The creator is a random id instead; the status still names the device id as it is.
  EXPECT_TRUE(manifest_of("parent/ws").created_by.has_value());
  EXPECT_EQ(created->data->device_id, "not-a-uuid");
}

// --- Initialize -------------------------------------------------------------------------

TEST_F(CreationTest, InitializeOpensOrCreatesInThatVeryFolder) {
  // A workspace: opened, its id kept.
  const std::string existing = make_workspace("existing", service_test::kWorkspaceB);
  Result<MutationResult<WorkspaceStatus>> opened = initialize_workspace(existing, state);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_EQ(*opened->data->workspace_id, service_test::kWorkspaceB);
  EXPECT_EQ(connected_root(), existing);

  // No manifest: created in that folder, named by its last component.
  struct Case {
    std::string path;  // relative to the scratch area, "" for none
    std::string root;  // where the workspace lands
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"deeper/我的仓库/", "deeper/我的仓库"},
      // No name to take: the fallback name inside what is left of the path.
      {"up/..", "up/羽笺"},
  };
  for (const Case& c : cases) {
    Result<MutationResult<WorkspaceStatus>> made = initialize_workspace(scratch.at(c.path), state);
    ASSERT_TRUE(made.ok()) << c.path << made.error().message;
    EXPECT_EQ(connected_root(), scratch.at(c.root)) << c.path;
    EXPECT_TRUE(scratch.exists(c.root + "/quillory.workspace.json")) << c.path;
    EXPECT_EQ(*made->data->path, scratch.at(c.root)) << c.path;
  }
}

TEST_F(CreationTest, InitializeRefusesWhatItMustNotTouch) {
  struct Case {
    std::string path;
    CommandError error;
  };
  scratch.make_dirs("manifest-is-a-folder/quillory.workspace.json");
  const std::vector<Case> cases = {
      {"/", CommandError::validation(std::string(kRootLocationMessage))},
      {"", CommandError::validation(std::string(kEmptyLocationMessage))},
      // The manifest is there but is no file: opened, and the opening fails.
      {scratch.at("manifest-is-a-folder"),
       CommandError::unavailable("无法读取工作区清单：Is a directory (os error 21)")},
  };
  for (const Case& c : cases) {
    Result<MutationResult<WorkspaceStatus>> result = initialize_workspace(c.path, state);
    ASSERT_FALSE(result.ok()) << c.path;
    EXPECT_EQ(result.error(), c.error) << c.path;
  }
  // A manifest that cannot be looked at is no reason to make a new one.
  make_workspace("unreadable");
  fs->fail_always(FsOp::Stat, EACCES, path_ends_with("unreadable/quillory.workspace.json"));
  Result<MutationResult<WorkspaceStatus>> result = initialize_workspace(scratch.at("unreadable"), state);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            CommandError::unavailable("无法读取工作区清单：Permission denied (os error 13)"));
  EXPECT_TRUE(result.error().retryable);
  EXPECT_EQ(scratch.names("unreadable"), std::vector<std::string>{"quillory.workspace.json"});
  EXPECT_FALSE(state.workspace().is_workspace_connected());
}

}  // namespace
}  // namespace quillory
