/*
 * Drives activation against scratch folders through the ShellTest fixture, whose state has a
 * watcher looking every five milliseconds and a page that records the events it is sent. The tests
 * check the exact status answer, the saved selection file and the forwarding of outside changes.
 * They check the error wording for a folder that is no workspace and for a state without a cache
 * path. They cover replay of queued writes on connect and on the watcher's beat, restore at start,
 * waiting for the remembered folder, and that activations hold the lock through the selection
 * save.
 */
#include "features/workspace/workspace_activation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "features/workspace/workspace_command_test_support.h"
#include "features/workspace/workspace_return.h"
#include "features/workspace/workspace_status_command.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"
#include "workspace/workspace_service.h"
#include "workspace/workspace_test_support.h"

namespace quillory {
namespace {

using service_test::kWorkspaceA;
using service_test::kWorkspaceB;
using workspace_command_test::ShellTest;

// The watcher looks every few milliseconds, so outside changes arrive quickly.
class ActivationTest : public ShellTest {
 protected:
  // The options switch the watcher on with a five millisecond beat; the states built with
  // WorkspaceServiceOptions{false} below have none.
  ActivationTest() : ShellTest(WorkspaceServiceOptions{true, std::chrono::milliseconds(5)}) {}

  // An empty string stands for "nothing connected", so a comparison with a path fails instead of
  // the test stopping.
  std::string connected_root() {
    Result<std::string> root = connected_workspace_root(state.workspace());
    return root.ok() ? *root : std::string();
  }
};

TEST_F(ActivationTest, OpensCountsRemembersAndForwards) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  // A person file whose content is not even valid still counts, since the count comes from the
  // folder listing.
  scratch.write("ws/people/0f8fad5b-d9cb-469f-a165-70867728950e.md", "not even read");
  // A stale last error that a successful open must clear.
  state.set_last_error(std::string("旧的错误"));

  // The path is answered as given, not in its canonical form.
  Result<MutationResult<WorkspaceStatus>> opened = activate_workspace(ws + "/", state);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  // The whole answer is compared as text: the path keeps its trailing slash, the person is counted
  // once, and there are no warnings.
  EXPECT_EQ(to_json_text(*opened),
            R"({"data":{"configured":true,"available":true,"path":")" + ws +
                R"(/","workspace_id":"11111111-2222-4333-8444-555555555555","device_id":")" +
                std::string(workspace_command_test::kDevice) +
                R"(","entity_counts":{"person":1},"last_error":null},"persistence":"committed","warnings":[]})");
  // The service holds the folder without the trailing slash, while the selection file below keeps
  // the path as given.
  EXPECT_EQ(connected_root(), ws);
  EXPECT_EQ(scratch.read("config/workspace-selection.json"), selection_file_text(ws + "/"));
  EXPECT_FALSE(state.last_error());
  // The receiver went to the listener, which forwards changes made by others.
  EXPECT_FALSE(state.change_receiver_slot().take());
  // Writes a new tag file each round until the page hears the tags domain invalidated, so a slow
  // watcher only costs extra rounds.
  EXPECT_TRUE(page->change_until_heard(
      [&](int round) { scratch.write("ws/tags/a1b2c3d4-0000-4000-8000-000000000001.json", std::to_string(round)); },
      R"(domain-invalidated {"domains":["tags"]})"));
}

TEST_F(ActivationTest, AFolderThatIsNoWorkspaceLeavesThePreviousOneOpen) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  // The first workspace is opened successfully, so the failure below has something to leave in
  // place.
  ASSERT_TRUE(activate_workspace(ws, state).ok());
  scratch.make_dirs("empty");

  // The empty folder has no manifest, so the connect fails with the manifest error as unavailable.
  Result<MutationResult<WorkspaceStatus>> failed = activate_workspace(scratch.at("empty"), state);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), CommandError::unavailable(
                                "无法解析工作区清单：No such file or directory (os error 2)"));
  // Neither the connection nor the saved selection moved to the failed folder.
  EXPECT_EQ(connected_root(), ws);
  EXPECT_EQ(scratch.read("config/workspace-selection.json"), selection_file_text(ws));
  // Its changes are still forwarded.
  EXPECT_TRUE(page->change_until_heard(
      [&](int round) { scratch.write("ws/people/0f8fad5b-d9cb-469f-a165-70867728950e.md", std::to_string(round)); },
      R"(domain-invalidated {"domains":["people"]})"));
}

TEST_F(ActivationTest, NoCachePathNoConnection) {
  // No cache path is ever set on this state, unlike the quiet state below that calls
  // set_cache_db_path.
  AppState bare(std::string(workspace_command_test::kDevice), fs, WorkspaceServiceOptions{false});
  Result<MutationResult<WorkspaceStatus>> failed = activate_workspace(make_workspace("ws"), bare);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), CommandError::internal("应用缓存目录尚未初始化。"));
  // The cache check comes before the connect, so nothing is connected.
  EXPECT_FALSE(bare.workspace().is_workspace_connected());
}

// A failed save of the selection is reported, yet the workspace is open and forwarded.
TEST_F(ActivationTest, AFailedSaveLeavesTheWorkspaceOpenAndForwarded) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  // Only writes to the selection file fail, with a read-only error.
  fs->fail_always(FsOp::WriteNewFile, EROFS, path_contains("workspace-selection.json"));

  Result<MutationResult<WorkspaceStatus>> opened = activate_workspace(ws, state);
  // The answer is the save's failure, yet the next lines show the folder open and remembered in
  // memory.
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(),
            CommandError::internal("无法保存仓库选择配置：Read-only file system (os error 30)"));
  EXPECT_EQ(connected_root(), ws);
  EXPECT_EQ(state.selected_workspace_path()->string(), ws);
  // The listener still took the receiver, and changes to the folder still reach the page.
  EXPECT_FALSE(state.change_receiver_slot().take());
  EXPECT_TRUE(page->change_until_heard(
      [&](int round) { scratch.write("ws/people/0f8fad5b-d9cb-469f-a165-70867728950e.md", std::to_string(round)); },
      R"(domain-invalidated {"domains":["people"]})"));
}

// A workspace folder deleted from outside is noticed within a beat: the status and the
// page say it is unavailable, in the manifest check's words; when it comes back, it is
// available again by itself.
TEST_F(ActivationTest, AVanishedFolderIsNoticedAndItsReturnToo) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  ASSERT_TRUE(activate_workspace(ws, state).ok());
  // The exact events expected when the folder goes and when it returns; going carries the error
  // text, returning carries a null error.
  const std::string gone = R"j(workspace-status-changed {"available":false,"last_error":"工作区不可访问：No such file or directory (os error 2)","path":")j" + ws + R"("})";
  const std::string back = R"(workspace-status-changed {"available":true,"last_error":null,"path":")" + ws + R"("})";

  // Moving the folder away is enough for the watcher to notice without any call into the state.
  std::filesystem::rename(ws, ws + "-away");
  ASSERT_TRUE(page->wait_for(gone));
  // The status reads the same unavailability and error that the page was sent.
  Result<WorkspaceStatus> status = get_workspace_status(state);
  EXPECT_FALSE(status->available);
  EXPECT_EQ(status->last_error, "工作区不可访问：No such file or directory (os error 2)");

  // Moving it back makes it available again with no new activation.
  std::filesystem::rename(ws + "-away", ws);
  ASSERT_TRUE(page->wait_for(back));
  EXPECT_TRUE(get_workspace_status(state)->available);

  // Only the manifest gone: its own words.
  const std::string manifest = scratch.read("ws/quillory.workspace.json");
  // Only the manifest is removed, so the error is the manifest's own text and not the folder's.
  std::filesystem::remove(scratch.at("ws/quillory.workspace.json"));
  ASSERT_TRUE(page->wait_for(
      R"j(workspace-status-changed {"available":false,"last_error":"无法解析工作区清单：No such file or directory (os error 2)")j"));
  // Clears the earlier "back" event so that the wait below only passes on a new one.
  page->clear();
  scratch.write("ws/quillory.workspace.json", manifest);
  ASSERT_TRUE(page->wait_for(back));
}

TEST_F(ActivationTest, RestoreOpensTheSelectionOrKeepsWhyNot) {
  know_selection_file();
  // Nothing selected: nothing happens.
  restore_selected_workspace(state);
  // With no remembered path the restore connects nothing.
  EXPECT_FALSE(state.workspace().is_workspace_connected());

  // Remembers a path that does not exist.
  state.selected_workspace_slot().store(std::filesystem::path(scratch.at("moved-away")));
  std::optional<CommandError> failed = restore_selected_workspace(state);
  EXPECT_FALSE(state.workspace().is_workspace_connected());
  // The failure's text is kept as the last error.
  EXPECT_EQ(state.last_error(), "工作区不可访问：No such file or directory (os error 2)");
  ASSERT_TRUE(failed.has_value());
  // The returned error carries the same message as the kept one.
  EXPECT_EQ(failed->message, *state.last_error());

  state.selected_workspace_slot().store(std::filesystem::path(make_workspace("ws")));
  restore_selected_workspace(state);
  // The restore connects the remembered folder and clears the last error.
  EXPECT_EQ(connected_root(), scratch.at("ws"));
  EXPECT_FALSE(state.last_error());
}

// Writes queued while the folder was unreachable go out when it is opened again, and on
// the watcher's beat while it stays open; the page hears of both.
TEST_F(ActivationTest, QueuedWritesAreReplayedOnTheWatchersBeat) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  ASSERT_TRUE(activate_workspace(ws, state).ok());

  // Writes of new files under people fail for lack of space, so the create is queued instead of
  // written.
  fs->fail_always(FsOp::WriteNewFile, ENOSPC, path_contains("/people/"));
  Result<WorkspaceWriteResult> queued =
      state.workspace().apply_workspace_mutation(service_test::create_person(service_test::kAda, "Ada"));
  ASSERT_TRUE(queued.ok());
  ASSERT_TRUE(queued->is_queued());
  const std::string id = std::get<WorkspaceWriteResult::Queued>(queued->value).operation_id;
  // With the faults cleared, the next watcher beat can replay the queued write.
  fs->clear_faults();
  // The page hears that the queued operation committed and that nothing is still pending.
  EXPECT_TRUE(page->wait_for(R"(persistence-changed {"committed":[")" + id + R"("],"still_pending":[]})"));
  EXPECT_TRUE(scratch.exists("ws/people/" + std::string(service_test::kAda) + ".md"));

}

TEST_F(ActivationTest, QueuedWritesAreReplayedWhenTheWorkspaceIsOpenedAgain) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  // Without a watcher there is no beat: only the connect can replay.
  AppState quiet(std::string(workspace_command_test::kDevice), fs, WorkspaceServiceOptions{false});
  // Given its own cache database and page so that it can connect at all and its events are
  // recorded.
  quiet.set_cache_db_path(scratch.at("data/quiet.sqlite3"));
  quiet.set_page_events(page);
  ASSERT_TRUE(activate_workspace(ws, quiet).ok());

  fs->fail_always(FsOp::WriteNewFile, ENOSPC, path_contains("/people/"));
  Result<WorkspaceWriteResult> queued =
      quiet.workspace().apply_workspace_mutation(service_test::create_person(service_test::kBob, "Bob"));
  ASSERT_TRUE(queued.ok());
  ASSERT_TRUE(queued->is_queued());
  const std::string id = std::get<WorkspaceWriteResult::Queued>(queued->value).operation_id;
  fs->clear_faults();
  // Nothing has replayed yet, so the page has heard nothing.
  EXPECT_TRUE(page->events().empty());

  // Opening the same folder again replays the queue, and answer announces it exactly once.
  ASSERT_TRUE(activate_workspace(ws, quiet).ok());
  EXPECT_EQ(page->events(), std::vector<std::string>{R"(persistence-changed {"committed":[")" + id +
                                                     R"("],"still_pending":[]})"});
  EXPECT_TRUE(scratch.exists("ws/people/" + std::string(service_test::kBob) + ".md"));
}

// Activations never interleave: while one saves its selection, no other can connect.
// The remembered workspace out of reach at start is opened once it is back, and the page
// is told; the wait ends when another workspace is opened instead.
TEST_F(ActivationTest, TheRememberedWorkspaceIsOpenedWhenItComesBack) {
  know_selection_file();
  const std::string ws = make_workspace("ws");
  // Moves the remembered folder away before the restore, so the restore fails and there is
  // something to wait for.
  std::filesystem::rename(ws, ws + "-away");
  state.selected_workspace_slot().store(std::filesystem::path(ws));
  // The failed restore answers with an error.
  ASSERT_TRUE(restore_selected_workspace(state).has_value());
  int looks = 0;
  // The callback counts each look and returns the folder on the third; returning false ends the
  // wait, capped here at a thousand looks.
  bool opened = await_selected_workspace(state, ws, std::chrono::milliseconds(1), [&] {
    if (++looks == 3) std::filesystem::rename(ws + "-away", ws);
    return looks < 1000;
  });
  // The wait ends by opening the folder, no earlier than the look that returned it.
  EXPECT_TRUE(opened);
  EXPECT_GE(looks, 3);
  EXPECT_EQ(connected_root(), ws);
  // The page is told the folder is available, with no error.
  EXPECT_TRUE(page->wait_for(R"(workspace-status-changed {"available":true,"last_error":null,"path":")" + ws +
                             R"("})"));
  EXPECT_FALSE(state.last_error());

  // Another workspace open meanwhile: nothing more to wait for.
  looks = 0;
  // Waiting for a different path while this one is connected is expected to end at once.
  EXPECT_FALSE(await_selected_workspace(state, scratch.at("elsewhere"), std::chrono::milliseconds(1),
                                        [&] { return ++looks < 1000; }));
  // The callback ran exactly once before the wait gave up.
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(connected_root(), ws);
}

TEST_F(ActivationTest, ActivationsAreSerialised) {
  know_selection_file();
  const std::string a = make_workspace("a", kWorkspaceA);
  const std::string b = make_workspace("b", kWorkspaceB);

  // Wraps the real file system so that a hook can run in the middle of the selection save.
  workspace_test::HookFileSystem hooked(real);
  // The deleter does nothing because hooked lives on the stack for the whole test.
  auto shared = std::shared_ptr<FileSystem>(&hooked, [](FileSystem*) {});
  AppState serial(std::string(workspace_command_test::kDevice), shared, WorkspaceServiceOptions{false});
  serial.set_cache_db_path(scratch.at("data/workspace-cache.sqlite3"));
  ASSERT_TRUE(load_workspace_selection(serial, selection_file()).ok());
  bool held_during_save = false;
  // Runs once, just before the selection file is first written, and fails to take the lock only if
  // the activation still holds it.
  hooked.on(workspace_test::HookFileSystem::When::Before, FsOp::WriteNewFile,
            path_contains("workspace-selection.json"), 1,
            [&] { held_during_save = !serial.activation_lock(std::try_to_lock).owns_lock(); });
  ASSERT_TRUE(activate_workspace(a, serial).ok());
  // The lock was held during the save.
  EXPECT_TRUE(held_during_save);
  // The lock is free again once activate_workspace has returned.
  EXPECT_TRUE(serial.activation_lock(std::try_to_lock).owns_lock());

  // Many activations of two folders at once: the remembered folder is always the open one.
  for (int round = 0; round < 10; ++round) {
    // Two threads open different folders on the fixture's state at the same time, ten rounds over.
    auto first = std::async(std::launch::async, [&] { return activate_workspace(a, state).ok(); });
    auto second = std::async(std::launch::async, [&] { return activate_workspace(b, state).ok(); });
    ASSERT_TRUE(first.get());
    ASSERT_TRUE(second.get());
    // The saved selection always matches the connected folder, which holds only if each connect
    // and its save run together under the lock.
    EXPECT_EQ(scratch.read("config/workspace-selection.json"), selection_file_text(connected_root()));
  }
}

}  // namespace
}  // namespace quillory
