// Another program swaps a folder of the workspace, or the workspace folder itself, for a
// link to a look-alike folder elsewhere, at any moment of a write. Wherever the swap falls,
// nothing outside the workspace is created, renamed or removed, and a write answered as
// done has its file in the workspace once the folder is put back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <string>
#include <vector>

#include "storage/attachments.h"
#include "storage/fault_file_system.h"
#include "storage/power_cut_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/service_test_support.h"
#include "workspace/tombstones.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;
using storage_test::ScratchRoot;
using workspace_test::HookFileSystem;

constexpr std::string_view kAttachment = "5a1e5a1e-0000-4000-8000-00000000a77a";

// One write, and what its success promises about the workspace.
struct SwapCase {
  std::string name;
  std::string folder;  // where the file lands, below the root
  // Runs the write; answers whether it was answered as done.
  std::function<bool(WorkspaceService&)> write;
  // Whether the workspace shows what a done write promises (checked with the folder back).
  std::function<bool(const std::string& root)> done_in;
};

bool person_named(const std::string& root, std::string_view id, std::string_view name) {
  Result<EntityDocument> read = read_entity_document(root, record_path(EntityType::Person, id));
  if (!read.ok()) return false;
  const json::Value* value = json::sorted_find(read->fields, "name");
  return value != nullptr && value->is_string() && value->as_string() == name;
}

bool applied(const Result<WorkspaceWriteResult>& written) {
  return written.ok() && !written->is_queued();
}

std::vector<SwapCase> swap_cases() {
  return {
      {"create", "people",
       [](WorkspaceService& service) {
         return applied(service.apply_workspace_mutation(create_person(kAda, "Ada")));
       },
       [](const std::string& root) { return person_named(root, kAda, "Ada"); }},
      {"update", "people",
       [](WorkspaceService& service) {
         auto current = service.with_workspace_root([](FileSystem& fs, const std::string& root) {
           return read_entity_file(fs, root, record_path(EntityType::Person, kBob));
         });
         if (!current.ok()) return false;
         return applied(service.apply_workspace_mutation(update_person(kBob, "Bobby", current->version)));
       },
       [](const std::string& root) { return person_named(root, kBob, "Bobby"); }},
      {"tombstone", "system/tombstones/person",
       [](WorkspaceService& service) {
         return applied(service.apply_workspace_mutation(delete_person(kBob)));
       },
       [](const std::string& root) {
         const std::string file = "system/tombstones/person/" + std::string(kBob) + ".json";
         return parse_tombstone_file(root, join_path(root, file), "person").ok();
       }},
      {"attachment saved", "attachments",
       [](WorkspaceService& service) {
         Result<StoredAttachment> stored = service.with_workspace_folder(
             [](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, "new bytes"); });
         return stored.ok();
       },
       [](const std::string& root) {
         // A new file among the attachments holds the bytes.
         for (const auto& [name, content] : PowerCutFileSystem::read_image(root + "/attachments")) {
           if (name != kAttachment && content == "new bytes") return true;
         }
         return false;
       }},
      {"attachment removed", "attachments",
       [](WorkspaceService& service) {
         return service
             .with_workspace_folder([](FileSystem& fs, const FolderHandle& root) {
               return remove_attachment_file(fs, root, kAttachment);
             })
             .ok();
       },
       [](const std::string& root) {
         return !std::filesystem::exists(root + "/attachments/" + std::string(kAttachment));
       }},
  };
}

// The workspace and its look-alike elsewhere: the same manifest, folders and file names.
void seed(const std::string& root) {
  auto write = [&](const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + relative).parent_path());
    std::ofstream(root + "/" + relative, std::ios::binary) << bytes;
  };
  write("quillory.workspace.json", manifest_text(kWorkspaceA));
  auto bob = encode_entity_file(record_path(EntityType::Person, kBob), record(EntityType::Person, kBob, "Bob"));
  write(record_path(EntityType::Person, kBob), *bob);
  write("system/tombstones/person/" + std::string(kAcme) + ".json",
        R"({"entity_type":"person","id":")" + std::string(kAcme) +
            R"(","revision":1,"schema_version":1,"type":"tombstone","updated_at":"2024-05-01T08:30:00Z","updated_by":")" +
            std::string(workspace_test::kDevice) + "\"}\n");
  write("attachments/" + std::string(kAttachment), "old attachment");
}

// Puts a link to the look-alike in place of `relative` ("" for the root), keeping the
// real folder inside its parent under another name; and puts it back.
class Swap {
 public:
  Swap(std::string root, std::string outside, std::string relative)
      : at_(relative.empty() ? root : root + "/" + relative),
        to_(relative.empty() ? outside : outside + "/" + relative) {}
  void apply() {
    std::filesystem::rename(at_, at_ + ".away");
    std::filesystem::create_directory_symlink(to_, at_);
    applied_ = true;
  }
  void undo() {
    if (!applied_) return;
    std::filesystem::remove(at_);
    std::filesystem::rename(at_ + ".away", at_);
    applied_ = false;
  }

 private:
  std::string at_;
  std::string to_;
  bool applied_ = false;
};

TEST(FolderSwapTest, ASwapAtAnyStepOfAWriteLeadsNothingOutOfTheWorkspace) {
  size_t swaps = 0;
  for (const SwapCase& c : swap_cases()) {
    for (const std::string& swapped : {c.folder, std::string()}) {
      // The calls the write makes, in order, when nothing gets in its way.
      std::vector<FsCall> calls;
      {
        ScratchRoot scratch;
        const std::string root = scratch.at("ws");
        seed(root);
        RealFileSystem real;
        auto logged = std::make_shared<FaultFileSystem>(real);
        WorkspaceService service(logged, WorkspaceServiceOptions{.watch = false});
        ASSERT_TRUE(service.connect_workspace(root).ok());
        const size_t before = logged->call_log().size();
        ASSERT_TRUE(c.write(service)) << c.name;
        std::vector<FsCall> all = logged->call_log();
        calls.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      }
      ASSERT_FALSE(calls.empty());
      // Before each of them in turn, and once more after the last.
      for (size_t step = 0; step <= calls.size(); ++step) {
        const std::string label = c.name + (swapped.empty() ? ", root" : ", " + swapped) +
                                  " swapped before call " + std::to_string(step) + " of " +
                                  std::to_string(calls.size());
        SCOPED_TRACE(label);
        ScratchRoot scratch;
        const std::string root = scratch.at("ws");
        const std::string outside = scratch.at("elsewhere");
        seed(root);
        seed(outside);
        const FolderImage outside_before = PowerCutFileSystem::read_image(outside);
        RealFileSystem real;
        auto hooked = std::make_shared<HookFileSystem>(real);
        Swap swap(root, outside, swapped);
        WorkspaceService service(hooked, WorkspaceServiceOptions{.watch = false});
        ASSERT_TRUE(service.connect_workspace(root).ok());
        if (step < calls.size()) {
          size_t nth = 0;
          for (size_t i = 0; i <= step; ++i) nth += calls[i].op == calls[step].op ? 1 : 0;
          hooked->on(HookFileSystem::When::Before, calls[step].op, any_path(), nth,
                     [&] { swap.apply(); });
        }
        const bool done = c.write(service);
        if (step == calls.size()) swap.apply();
        swap.undo();
        ++swaps;

        EXPECT_EQ(PowerCutFileSystem::read_image(outside), outside_before)
            << "something outside the workspace changed";
        if (done) {
          EXPECT_TRUE(c.done_in(root)) << "answered as done, but not in the workspace";
        }
        for (const auto& [path, content] : PowerCutFileSystem::read_image(root)) {
          EXPECT_EQ(path.find(".tmp-"), std::string::npos) << "left over: " << path;
        }
      }
    }
  }
  std::cout << "folder swaps: " << swaps << " writes with a swap at some step\n";
}

// The root replaced by a link to a look-alike with the same workspace id, before anything
// is written: the workspace is unavailable, and nothing is written or queued anywhere.
TEST(FolderSwapTest, AReplacedRootMakesTheWorkspaceUnavailable) {
  ScratchRoot scratch;
  const std::string root = scratch.at("ws");
  const std::string outside = scratch.at("elsewhere");
  seed(root);
  seed(outside);
  const FolderImage outside_before = PowerCutFileSystem::read_image(outside);
  WorkspaceService service(nullptr, WorkspaceServiceOptions{.watch = false});
  ASSERT_TRUE(service.connect_workspace(root).ok());
  Swap swap(root, outside, "");
  swap.apply();

  Result<WorkspaceAvailability> seen = service.check_workspace_availability();
  ASSERT_TRUE(seen.ok()) << seen.error().message;
  ASSERT_TRUE(seen->unavailable.has_value());
  EXPECT_EQ(seen->unavailable->message, "工作区文件夹已被替换。");
  EXPECT_EQ(seen->unavailable->code, ErrorCode::WorkspaceUnavailable);

  Result<WorkspaceWriteResult> written = service.apply_workspace_mutation(create_person(kAda, "Ada"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message, "工作区文件夹已被替换。");
  EXPECT_FALSE(service.load_workspace_snapshot().ok());
  Result<StoredAttachment> stored = service.with_workspace_folder(
      [](FileSystem& fs, const FolderHandle& top) { return save_attachment(fs, top, "x"); });
  EXPECT_FALSE(stored.ok());
  Result<std::vector<PendingOperationRow>> queued = service.list_pending_operations();
  ASSERT_TRUE(queued.ok());
  EXPECT_TRUE(queued->empty());
  EXPECT_EQ(PowerCutFileSystem::read_image(outside), outside_before);

  // Put back, the same folder is usable again.
  swap.undo();
  EXPECT_TRUE(service.apply_workspace_mutation(create_person(kAda, "Ada")).ok());
  EXPECT_TRUE(person_named(root, kAda, "Ada"));
}

}  // namespace
}  // namespace quillory
