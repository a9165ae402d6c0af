/*
 * Tests the selection file's bytes, its loading and saving, and the carry-over from a legacy
 * SQLite database built for each case. ShellTest supplies the state, a scratch folder and a file
 * system that can be told to fail chosen operations. Load cases cover accepted and refused JSON, a
 * missing folder, and errors that carry the system's text. Save cases check the whole-file replace
 * and that a failed save leaves the old file untouched. Legacy cases cover which row is chosen,
 * the read-only opening and the database's own error texts.
 */
#include "features/workspace/workspace_selection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cache/sqlite.h"
#include "features/workspace/workspace_command_test_support.h"

namespace quillory {
namespace {

using workspace_command_test::ShellTest;

// Output is indented by two spaces, escapes backslash, quote and newline, and keeps non-ASCII
// characters as they are. Even an empty path is written.
TEST(SelectionFileTextTest, BytesOfTheFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\W", "{\n  \"path\": \"C:\\\\W\"\n}"},
      {"/home/我/羽笺", "{\n  \"path\": \"/home/我/羽笺\"\n}"},
      {" /w ", "{\n  \"path\": \" /w \"\n}"},
      {"/a\"b\n", "{\n  \"path\": \"/a\\\"b\\n\"\n}"},
      {"", "{\n  \"path\": \"\"\n}"},
  };
  for (const auto& [path, bytes] : cases) EXPECT_EQ(selection_file_text(path), bytes) << path;
}

class SelectionTest : public ShellTest {};

TEST_F(SelectionTest, LoadReadsTheSelectionOrNothing) {
  struct Case {
    std::string bytes;
    std::optional<std::string> selected;
  };
  // Only an object with a non-blank string path selects, and extra members are ignored. A path of
  // one U+3000 ideographic space counts as blank, so the blank check reaches beyond ASCII white
  // space.
  const std::vector<Case> cases = {
      {R"({"path":"/w"})", "/w"},
      {R"({"path":"  /w\t","other":1})", "  /w\t"},
      {"{\n  \"path\": \"/home/我\"\n}", "/home/我"},
      {R"({"path":"   "})", std::nullopt},
      {"{\"path\":\"\u3000\"}", std::nullopt},
      {R"({"path":7})", std::nullopt},
      {R"({"other":"/w"})", std::nullopt},
      {R"(["/w"])", std::nullopt},
      {R"("/w")", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    // Whatever was selected before is replaced, also by nothing.
    state.selected_workspace_slot().store(std::filesystem::path("/before"));
    scratch.write("config/workspace-selection.json", c.bytes);
    ASSERT_TRUE(load_workspace_selection(state, selection_file()).ok()) << c.bytes;
    std::optional<std::filesystem::path> selected = state.selected_workspace_path();
    // Compared as optional strings so the failure output shows which case selected what.
    EXPECT_EQ(selected ? std::optional<std::string>(selected->string()) : std::nullopt, c.selected) << c.bytes;
  }
}

TEST_F(SelectionTest, LoadRefusesWhatIsNotJson) {
  // Each case fails the parse: empty text, a cut document, a leading byte order mark, and text
  // after a complete value.
  const std::vector<std::string> cases = {"", "{\"path\":", "\xEF\xBB\xBF{\"path\":\"/w\"}", "{} x"};
  for (const std::string& bytes : cases) {
    scratch.write("config/workspace-selection.json", bytes);
    Result<void, std::string> loaded = load_workspace_selection(state, selection_file());
    ASSERT_FALSE(loaded.ok()) << bytes;
    // rfind at position 0 checks the prefix, and the size check shows the parser's own reason
    // follows it.
    EXPECT_EQ(loaded.error().rfind("仓库选择配置格式错误：", 0), 0u) << loaded.error();
    EXPECT_GT(loaded.error().size(), std::string("仓库选择配置格式错误：").size());
  }
}

TEST_F(SelectionTest, LoadWithoutAFileCreatesTheFolderAndSelectsNothing) {
  const std::string file = scratch.at("fresh/config/workspace-selection.json");
  ASSERT_TRUE(load_workspace_selection(state, file).ok());
  // The folder is made even though no file exists yet.
  EXPECT_TRUE(scratch.exists("fresh/config"));
  EXPECT_FALSE(state.selected_workspace_path());
  // The path is remembered for the first save.
  ASSERT_TRUE(save_workspace_selection(state, "/w").ok());
  EXPECT_EQ(scratch.read("fresh/config/workspace-selection.json"), "{\n  \"path\": \"/w\"\n}");
}

TEST_F(SelectionTest, LoadFailuresCarryTheSystemText) {
  // A failed folder creation reports the system text and its errno number after the prefix.
  fs->fail_always(FsOp::MakeDir, EACCES);
  Result<void, std::string> made = load_workspace_selection(state, scratch.at("new/workspace-selection.json"));
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), "无法创建应用配置目录：Permission denied (os error 13)");
  fs->clear_faults();

  scratch.write("config/workspace-selection.json", R"({"path":"/w"})");
  // Only reads of the selection file fail, so the folder check before them still passes.
  fs->fail_always(FsOp::ReadFile, EIO, path_ends_with("workspace-selection.json"));
  Result<void, std::string> read = load_workspace_selection(state, selection_file());
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "无法读取仓库选择配置：Input/output error (os error 5)");
}

// A start flushes nothing that is already there: a folder that cannot be flushed (as on a
// file system that refuses it) does not keep the last workspace from opening.
TEST_F(SelectionTest, LoadOfAnExistingFolderFlushesNothing) {
  scratch.write("config/workspace-selection.json", R"({"path":"/w"})");
  // Any directory flush would fail, so success shows the existing folder is not made or flushed
  // again.
  fs->fail_always(FsOp::SyncDir, EIO);
  ASSERT_TRUE(load_workspace_selection(state, selection_file()).ok());
  EXPECT_EQ(state.selected_workspace_path(), std::filesystem::path("/w"));
}

TEST_F(SelectionTest, SaveRemembersClearsTheErrorAndReplacesTheFileWhole) {
  // Without a remembered file path the save below would write nothing.
  know_selection_file();
  state.set_last_error(std::string("旧的错误"));
  ASSERT_TRUE(save_workspace_selection(state, "/home/我/羽笺").ok());
  EXPECT_EQ(scratch.read("config/workspace-selection.json"), "{\n  \"path\": \"/home/我/羽笺\"\n}");
  EXPECT_EQ(state.selected_workspace_path()->string(), "/home/我/羽笺");
  EXPECT_FALSE(state.last_error());
  // Written beside the target and renamed over it, made durable, nothing left behind.
  EXPECT_GE(fs->calls(FsOp::RenameReplace), 1u);
  EXPECT_GE(fs->calls(FsOp::SyncDir), 1u);
  // Only the target remains, so nothing is left beside it.
  EXPECT_EQ(scratch.names("config"), std::vector<std::string>{"workspace-selection.json"});
}

TEST_F(SelectionTest, AFailedSaveKeepsTheOldFileIntact) {
  know_selection_file();
  ASSERT_TRUE(save_workspace_selection(state, "/old").ok());
  const std::string before = scratch.read("config/workspace-selection.json");

  struct Fault {
    FsOp op;
    WriteStage stage;
    std::string message;
  };
  // Faults at creating the new file, writing it, and renaming it over the target. Each must leave
  // the bytes of the "/old" save in place.
  const std::vector<Fault> faults = {
      {FsOp::WriteNewFile, WriteStage::Create, "无法保存仓库选择配置：No space left on device (os error 28)"},
      {FsOp::WriteNewFile, WriteStage::Write, "无法保存仓库选择配置：No space left on device (os error 28)"},
      {FsOp::RenameReplace, WriteStage::Create, "无法保存仓库选择配置：No space left on device (os error 28)"},
  };
  for (const Fault& fault : faults) {
    // fail_once hits one operation only, so each round starts with a working file system.
    fs->fail_once(fault.op, ENOSPC, any_path(), fault.stage);
    Result<void, std::string> saved = save_workspace_selection(state, "/new");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), fault.message);
    EXPECT_EQ(scratch.read("config/workspace-selection.json"), before);
    EXPECT_EQ(scratch.names("config"), std::vector<std::string>{"workspace-selection.json"});
    // The choice is still remembered in memory.
    EXPECT_EQ(state.selected_workspace_path()->string(), "/new");
  }
}

TEST_F(SelectionTest, SaveWithoutAKnownFileOrWithAPoisonedSlot) {
  // Nothing loaded yet: remembered in memory only.
  ASSERT_TRUE(save_workspace_selection(state, "/w").ok());
  EXPECT_EQ(state.selected_workspace_path()->string(), "/w");
  EXPECT_EQ(fs->calls(FsOp::WriteNewFile), 0u);

  // The callable throws inside with, after which save cannot reach the slot. It answers the access
  // error, while memory already holds "/x".
  state.selection_file_slot().with([](auto&) { throw std::runtime_error("holder failed"); });
  Result<void, std::string> saved = save_workspace_selection(state, "/x");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "无法访问仓库选择配置。");
  EXPECT_EQ(state.selected_workspace_path()->string(), "/x");
}

// --- The legacy database -------------------------------------------------------------

class LegacyTest : public ShellTest {
 protected:
  std::string legacy() const { return scratch.at("config/quillory.db"); }

  void make_legacy(const std::string& sql) {
    // Opened read-write and created, unlike the migration, so each test can build any schema it
    // needs.
    auto db = sqlite::Connection::open(legacy(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(db->exec(sql.c_str()).ok()) << sql;
  }
};

TEST_F(LegacyTest, CarriesTheFirstUsablePathOver) {
  struct Case {
    std::string rows;
    std::optional<std::string> migrated;
  };
  const std::string table = "CREATE TABLE workspace_state (id INTEGER PRIMARY KEY, workspace_path TEXT);";
  // Rows are inserted out of id order, so "/first" shows that ORDER BY id decides, not insertion
  // order. Padding around a path is kept.
  const std::vector<Case> cases = {
      {"", std::nullopt},
      {"INSERT INTO workspace_state VALUES (1, NULL), (2, ''), (3, '   ');", std::nullopt},
      {"INSERT INTO workspace_state VALUES (5, '/second'), (2, '/first');", "/first"},
      {"INSERT INTO workspace_state VALUES (1, '  '), (2, ' /padded ');", " /padded "},
      // SQLite's TRIM removes spaces only: a tab is a path.
      {"INSERT INTO workspace_state VALUES (1, char(9));", "\t"},
  };
  for (const Case& c : cases) {
    // Every case starts with no database, no selection file and a fresh AppState, so no earlier
    // choice blocks the migration.
    std::filesystem::remove(legacy());
    std::filesystem::remove(selection_file());
    make_legacy(table + c.rows);
    AppState fresh(std::string(workspace_command_test::kDevice), fs);
    ASSERT_TRUE(load_workspace_selection(fresh, selection_file()).ok());
    ASSERT_TRUE(migrate_legacy_selection(fresh, legacy()).ok()) << c.rows;
    std::optional<std::filesystem::path> selected = fresh.selected_workspace_path();
    EXPECT_EQ(selected ? std::optional<std::string>(selected->string()) : std::nullopt, c.migrated) << c.rows;
    if (c.migrated) {
      EXPECT_EQ(scratch.read("config/workspace-selection.json"), selection_file_text(*c.migrated));
    } else {
      // Nothing usable means no save, so no selection file appears.
      EXPECT_FALSE(scratch.exists("config/workspace-selection.json"));
    }
  }
}

TEST_F(LegacyTest, OpensTheOldDatabaseReadOnly) {
  make_legacy(
      "CREATE TABLE workspace_state (id INTEGER PRIMARY KEY, workspace_path TEXT);"
      "INSERT INTO workspace_state VALUES (1, '/w');");
  const std::string before = scratch.read("config/quillory.db");
  know_selection_file();
  ASSERT_TRUE(migrate_legacy_selection(state, legacy()).ok());
  EXPECT_EQ(state.selected_workspace_path()->string(), "/w");
  // Not a byte changed, and no journal or lock file made beside it.
  EXPECT_EQ(scratch.read("config/quillory.db"), before);
  EXPECT_EQ(scratch.names("config"), (std::vector<std::string>{"quillory.db", "workspace-selection.json"}));
}

TEST_F(LegacyTest, NothingToDoOrNothingUsable) {
  know_selection_file();
  // No legacy file.
  ASSERT_TRUE(migrate_legacy_selection(state, legacy()).ok());
  EXPECT_FALSE(scratch.exists("config/quillory.db"));
  // Something is selected already: the database is not even opened.
  make_legacy("CREATE TABLE unrelated (x);");
  state.selected_workspace_slot().store(std::filesystem::path("/chosen"));
  ASSERT_TRUE(migrate_legacy_selection(state, legacy()).ok());
  EXPECT_EQ(state.selected_workspace_path()->string(), "/chosen");
}

TEST_F(LegacyTest, FailuresNameTheDatabaseText) {
  know_selection_file();
  struct Case {
    std::string sql;
    std::string message;
  };
  // Failures while reading carry the database's text after the parse prefix: a missing table, a
  // missing column, and a value that is not text.
  const std::vector<Case> cases = {
      {"CREATE TABLE unrelated (x);", "无法解析旧版仓库配置：no such table: workspace_state"},
      {"CREATE TABLE workspace_state (id INTEGER PRIMARY KEY);",
       "无法解析旧版仓库配置：no such column: workspace_path"},
      {"CREATE TABLE workspace_state (id INTEGER PRIMARY KEY, workspace_path);"
       "INSERT INTO workspace_state VALUES (1, 42);",
       "无法解析旧版仓库配置：Invalid column type Integer at index: 0, name: workspace_path"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(legacy());
    make_legacy(c.sql);
    Result<void, std::string> migrated = migrate_legacy_selection(state, legacy());
    ASSERT_FALSE(migrated.ok()) << c.sql;
    EXPECT_EQ(migrated.error(), c.message);
    EXPECT_FALSE(state.selected_workspace_path());
  }
  // A file that is no database.
  scratch.write("config/quillory.db", "not a database, just text that is long enough to look at");
  Result<void, std::string> garbage = migrate_legacy_selection(state, legacy());
  ASSERT_FALSE(garbage.ok());
  EXPECT_EQ(garbage.error(), "无法解析旧版仓库配置：file is not a database");
}

}  // namespace
}  // namespace quillory
