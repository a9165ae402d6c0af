#include "features/workspace/entity_counts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

std::string counts_text(const EntityCounts& counts) {
  std::string out;
  write_json(counts, out);
  return out;
}

TEST(EntityCountsTest, CountsEntriesByNameAlone) {
  struct Case {
    std::vector<std::string> files;    // relative paths to create as files
    std::vector<std::string> folders;  // relative paths to create as folders
    std::string counts;
  };
  const std::vector<Case> cases = {
      // A root without folders, and one whose folders are all empty.
      {{}, {}, "{}"},
      {{}, {"people", "tags", "archives"}, "{}"},
      // Five bytes or fewer, and names starting with ".", never count; longer names of
      // any kind and extension do, sub-folders included.
      {{"people/a.md", "people/abcde", "people/.hidden-file.md", "people/.a.md.tmp-1"}, {}, "{}"},
      {{"people/abcdef", "people/x.json", "people/0f8fad5b.md"}, {"people/folder"},
       R"({"person":4})"},
      // "我.md" is 6 bytes as UTF-8; "我" alone is 3.
      {{"tags/我.md", "tags/我"}, {}, R"({"tag":1})"},
      // Every kind in its fixed order; the profile is not counted.
      {{"archives/record.json", "reminders/record.json", "relationships/record.json",
        "projects/record.md", "interactions/record.json", "relationship-types/record.json",
        "tags/record.json", "organizations/record.md", "people/record.md", "profile/profile.md"},
       {},
       R"({"person":1,"organization":1,"tag":1,"relationship_type":1,"interaction":1,)"
       R"("project":1,"relationship":1,"reminder":1,"archive":1})"},
      // A kind's name that is a file rather than a folder cannot be listed: left out.
      {{"people", "tags/record.json"}, {}, R"({"tag":1})"},
  };
  for (const Case& c : cases) {
    ScratchRoot root;
    for (const std::string& folder : c.folders) root.make_dirs(folder);
    for (const std::string& file : c.files) root.write(file, "x");
    EXPECT_EQ(counts_text(count_workspace_entities(default_file_system(), root.path())), c.counts)
        << c.counts;
  }
}

TEST(EntityCountsTest, AnUnreadableFolderOrMissingRootCountsNothing) {
  ScratchRoot root;
  root.write("people/record.md", "x");
  root.write("tags/record.json", "x");
  RealFileSystem real;
  FaultFileSystem fs(real);
  fs.fail_always(FsOp::ListBeneath, EACCES, path_ends_with("/people"));
  EXPECT_EQ(counts_text(count_workspace_entities(fs, root.path())), R"({"tag":1})");
  EXPECT_EQ(counts_text(count_workspace_entities(fs, root.at("missing"))), "{}");
}

TEST(EntityCountsTest, AFolderThatIsALinkIsNotCounted) {
  ScratchRoot root;
  ScratchRoot outside;
  outside.write("people/aaaaaa.md", "x");
  outside.write("people/bbbbbb.md", "x");
  root.write("tags/record.json", "x");
  std::filesystem::create_directory_symlink(outside.at("people"), root.at("people"));
  RealFileSystem real;
  FaultFileSystem fs(real);
  EXPECT_EQ(counts_text(count_workspace_entities(fs, root.path())), R"({"tag":1})");
  for (const FsCall& call : fs.call_log()) {
    EXPECT_TRUE(call.path.rfind(root.path(), 0) == 0) << call.path;
  }
}

}  // namespace
}  // namespace quillory
