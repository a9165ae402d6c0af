#pragma once

// A connected workspace for the tests of the write routines: a scratch folder with a
// manifest, an application state whose service reaches it through a file system that can
// be told to refuse new files (the folder "cannot be written", so writes are queued).

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cache/pending_queue.h"
#include "records/record_index.h"
#include "state/app_state.h"
#include "storage/fault_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/service_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory::records_test {

inline constexpr std::string_view kDevice = "9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11";

class WriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<ConnectedWorkspace> connected = state.workspace().connect_workspace(ws.path());
    ASSERT_TRUE(connected.ok()) << connected.error().message;
  }

  IndexedSnapshot records() {
    Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
    EXPECT_TRUE(loaded.ok()) << loaded.error().message;
    return loaded.ok() ? std::move(loaded).value() : IndexedSnapshot(WorkspaceSnapshot{});
  }

  // The folder refuses every new file from now on, or again accepts them.
  void refuse_writes() { fs->fail_always(FsOp::WriteNewFile, ENOSPC); }
  void accept_writes() { fs->clear_faults(); }

  std::vector<PendingOperationRow> pending_rows() {
    auto rows = state.workspace().list_pending_operations();
    EXPECT_TRUE(rows.ok());
    return rows.ok() ? std::move(rows).value() : std::vector<PendingOperationRow>{};
  }
  QueuedWorkspaceOperation decoded(const PendingOperationRow& row) {
    return decode_pending_operation(row).value();
  }

  // The stored file of a record, as another program would read it.
  StoredEntity stored(EntityType kind, std::string_view id) {
    return read_entity_file(ws.path(), service_test::record_path(kind, id)).value();
  }

  service_test::TestWorkspace ws;
  RealFileSystem real;
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(real);
  AppState state{std::string(kDevice), fs, WorkspaceServiceOptions{false}};
};

}  // namespace quillory::records_test
