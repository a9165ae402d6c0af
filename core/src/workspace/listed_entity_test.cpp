/*
 * Checks that read_listed_entity and read_entity_file give the same answer for each file of one
 * workspace: valid records, records whose envelope disagrees with their path, and files whose
 * name, extension, contents or kind each fail a different check. For a success the documents must
 * match, and for a failure the whole error must match, so any drift in the order or wording of the
 * checks shows up.
 */
#include "workspace/listed_entity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "workspace/entity_files.h"
#include "workspace/service_test_support.h"

namespace quillory {
namespace {

using namespace service_test;

// The scan's reader must answer exactly what the general one answers for a listed file.
TEST(ReadListedEntity, AnswersWhatReadEntityFileAnswers) {
  TestWorkspace ws;
  // Only this path holds a record that matches its name; each other entry below is made to fail at
  // a different step of the read.
  const std::string ada = record_path(EntityType::Person, kAda);
  EntityDocument other_id = record(EntityType::Person, kBob, "Bob");
  EntityDocument other_type = record(EntityType::Organization, kAcme, "Acme");
  EntityDocument newer_schema = record(EntityType::Tag, kTag, "tag");
  newer_schema.envelope.schema_version = 2;
  ws.put(record(EntityType::Person, kAda, "Ada"));
  // A kBob record under kAcme's file name, so the envelope ID disagrees with the file name.
  ws.put(other_id, record_path(EntityType::Person, kAcme));
  // An organization record under a person path, so the envelope type disagrees with the folder.
  ws.put(other_type, record_path(EntityType::Person, kTag));
  ws.put(newer_schema);
  ws.put(record(EntityType::Profile, kBob, "Me"));
  ws.write("people/" + std::string(kBob) + ".md", "no frontmatter");
  ws.write("people/NOT-A-UUID.md", "x");
  ws.write("people/" + std::string(kAda) + ".json", "{}");
  ws.write("profile/other.md", "x");
  // A FIFO with a valid record name gets past the name check and reaches the read as something
  // other than a regular file.
  ASSERT_EQ(::mkfifo(ws.at("interactions-fifo").c_str(), 0600), 0);
  ws.make_dirs("interactions");
  std::filesystem::rename(ws.at("interactions-fifo"),
                          ws.at(record_path(EntityType::Interaction, kAda)));

  const std::vector<std::string> files = {
      ada,
      record_path(EntityType::Person, kAcme),
      record_path(EntityType::Person, kTag),
      record_path(EntityType::Tag, kTag),
      "profile/profile.md",
      "people/" + std::string(kBob) + ".md",
      "people/NOT-A-UUID.md",
      "people/" + std::string(kAda) + ".json",
      "profile/other.md",
      record_path(EntityType::Interaction, kAda),
  };
  RealFileSystem fs;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Result<StoredEntity> general = read_entity_file(fs, ws.path(), file);
    Result<EntityDocument> listed = read_listed_entity(fs, ws.path(), file);
    // ASSERT rather than EXPECT, so a mismatch stops before the result on the wrong side is
    // dereferenced.
    ASSERT_EQ(listed.ok(), general.ok());
    if (general.ok()) {
      // Only the document is compared, since the listed reader returns no version.
      EXPECT_EQ(*listed, general->document);
    } else {
      EXPECT_EQ(listed.error(), general.error());
    }
  }
}

}  // namespace
}  // namespace quillory
