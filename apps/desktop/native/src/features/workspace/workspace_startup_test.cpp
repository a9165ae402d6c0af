/*
 * Drives restore_workspace_at_start on a scratch configuration folder. Each test checks what was
 * printed, whether the workspace connected, and the last error. The cases are a normal reopen, an
 * unparsable selection file, a legacy carry-over, and a failed migration.
 */
#include "features/workspace/workspace_startup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "cache/sqlite.h"
#include "features/workspace/workspace_command_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using workspace_command_test::ShellTest;

class StartupTest : public ShellTest {
 protected:
  // What the start wrote to standard error.
  std::string run_start() {
    // A temporary file collects the printed lines; it is rewound and read to the end in 512-byte
    // chunks before it is closed.
    std::FILE* errors = std::tmpfile();
    restore_workspace_at_start(state, scratch.at("config"), errors);
    std::rewind(errors);
    std::string out;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, errors)) > 0) out.append(buffer, n);
    std::fclose(errors);
    return out;
  }
};

TEST_F(StartupTest, ReopensTheRememberedWorkspace) {
  const std::string ws = make_workspace("ws");
  scratch.write("config/workspace-selection.json", selection_file_text(ws));
  EXPECT_EQ(run_start(), "");
  EXPECT_TRUE(state.workspace().is_workspace_connected());
  EXPECT_FALSE(state.last_error());
}

TEST_F(StartupTest, AnUnreadableSelectionStopsTheRestore) {
  make_workspace("ws");
  scratch.write("config/workspace-selection.json", "\xEF\xBB\xBF{\"path\":\"/w\"}");
  const std::string out = run_start();
  EXPECT_EQ(out.rfind("仓库选择配置加载失败：仓库选择配置格式错误：", 0), 0u) << out;
  ASSERT_TRUE(state.last_error());
  // The printed line is the prefix, then the stored last error, then a newline. So the last error
  // holds the load's text without the start's prefix.
  EXPECT_EQ("仓库选择配置加载失败：" + *state.last_error() + "\n", out);
  EXPECT_FALSE(state.workspace().is_workspace_connected());
}

TEST_F(StartupTest, ALegacyChoiceIsCarriedOverAndOpened) {
  const std::string ws = make_workspace("ws");
  {
    auto db = sqlite::Connection::open(scratch.at("config/quillory.db"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(db.ok());
    const std::string sql = "CREATE TABLE workspace_state (id INTEGER PRIMARY KEY, workspace_path TEXT);"
                            "INSERT INTO workspace_state VALUES (1, '" + ws + "');";
    ASSERT_TRUE(db->exec(sql.c_str()).ok());
  }
  // Empty output means both the migration and the restore succeeded quietly. The carried path is
  // then found written to the selection file.
  EXPECT_EQ(run_start(), "");
  EXPECT_TRUE(state.workspace().is_workspace_connected());
  EXPECT_EQ(scratch.read("config/workspace-selection.json"), selection_file_text(ws));
}

TEST_F(StartupTest, AFailedMigrationIsPrintedAndTheStartGoesOn) {
  scratch.write("config/quillory.db", "not a database, just text that is long enough to look at");
  EXPECT_EQ(run_start(), "旧版仓库选择迁移失败：无法解析旧版仓库配置：file is not a database\n");
  EXPECT_FALSE(state.workspace().is_workspace_connected());
  // A failed migration is not kept as the last error, and with nothing selected nothing is opened.
  EXPECT_FALSE(state.last_error());
}

}  // namespace
}  // namespace quillory
