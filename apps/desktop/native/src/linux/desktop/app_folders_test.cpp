/*
 * Tests that resolve_app_folders joins the app identifier to two absolute bases and rejects the
 * others, and that create_private_folder builds missing parents, gives a new folder owner-only
 * permissions, leaves an existing folder's mode alone and names the path when it fails. Each test
 * works under its own scratch folder, cleared before and after the test.
 */
#include "linux/desktop/app_folders.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

namespace quillory {
namespace {

class AppFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and the test's name keep concurrent runs, and each test within a run, from sharing a
    // folder.
    root_ = std::filesystem::temp_directory_path() /
            ("quillory-folders-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run that crashed before TearDown may have left behind.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_F(AppFoldersTest, JoinsTheIdentifierToEachBase) {
  auto folders = resolve_app_folders("/home/u/.local/share", "/home/u/.config");
  ASSERT_TRUE(folders.ok());
  EXPECT_EQ(folders->data, "/home/u/.local/share/com.quillory.desktop");
  EXPECT_EQ(folders->config, "/home/u/.config/com.quillory.desktop");
}

TEST_F(AppFoldersTest, RefusesBasesThatAreNotAbsolute) {
  struct Case { const char* data; const char* config; const char* needle; };
  // An empty or relative data base fails with one phrase and an empty config base with another, so
  // the message tells which base was rejected.
  for (const Case& c : {Case{"", "/c", "应用数据目录"}, Case{"rel/share", "/c", "应用数据目录"},
                        Case{"/d", "", "应用配置目录"}}) {
    auto folders = resolve_app_folders(c.data, c.config);
    ASSERT_FALSE(folders.ok()) << c.data << " " << c.config;
    EXPECT_NE(folders.error().find(c.needle), std::string::npos) << folders.error();
  }
}

TEST_F(AppFoldersTest, CreatesMissingParentsAndAPrivateFolder) {
  const auto folder = root_ / "a" / "b" / "com.quillory.desktop";
  ASSERT_TRUE(create_private_folder(folder).ok());
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Only the permission bits are compared; 0700 means read, write and search for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(AppFoldersTest, KeepsAnExistingFolderAsItIs) {
  const auto folder = root_ / "existing";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(create_private_folder(folder).ok());
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(AppFoldersTest, AFileInTheWayIsAnErrorNamingThePath) {
  const auto folder = root_ / "taken";
  // A regular file at the path makes creation fail; the message must carry the full path and the
  // phrase checked below.
  std::ofstream(folder) << "x";
  auto created = create_private_folder(folder);
  ASSERT_FALSE(created.ok());
  EXPECT_NE(created.error().find(folder.string()), std::string::npos) << created.error();
  EXPECT_NE(created.error().find("无法创建目录"), std::string::npos);
}

}  // namespace
}  // namespace quillory
