// A kept snapshot brought up to date file by file, against a fresh scan of the same
// folder.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "workspace/folder_listings.h"
#include "workspace/scan.h"
#include "workspace/scan_cache.h"
#include "workspace/service_test_support.h"

namespace quillory {
namespace {

using namespace service_test;

// The fixture keeps one cache, listings, trace and snapshot across every step, so each patch
// builds on the result of the one before.
class ScanPatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ws.path().empty());
    // Only three kinds get tombstone folders, so the profile kind never has tombstones here.
    for (const char* folder : {"people", "tags", "organizations", "profile", "outside",
                               "system/tombstones/person", "system/tombstones/tag",
                               "system/tombstones/organization"}) {
      ws.make_dirs(folder);
    }
    // The first full scan fills the cache, listings and trace that patch_workspace requires.
    rescan();
  }

  void rescan() {
    auto scanned = scan_workspace(fs, ws.path(), &cache, &listings, &trace);
    ASSERT_TRUE(scanned.ok()) << scanned.error().message;
    kept = std::move(scanned).value();
  }

  // Lays the changed paths onto the kept snapshot; false when it took a full scan.
  bool patch(const std::set<std::string>& changed) {
    // Every other patch takes the records out of the kept snapshot instead of sharing them.
    take = !take;
    // The patch works on a copy because `take` may gut it; `kept` stays whole for the layout
    // comparison below.
    WorkspaceSnapshot previous = kept;
    auto patched = patch_workspace(fs, ws.path(), cache, listings, trace, previous, take, changed);
    // No answer means only a full scan can tell: as the header asks, scan again with the same
    // cache, listings and trace.
    if (!patched) {
      rescan();
      return false;
    }
    EXPECT_TRUE(patched->ok()) << patched->error().message;
    // The failure is already recorded; returning true keeps the caller from asserting that a full
    // scan was needed.
    if (!patched->ok()) return true;
    // The same layout promises the same records in the same places.
    EXPECT_NE(patched->value().layout, 0u);
    // An equal layout value promises the same records in the same places, so the record keys must
    // match.
    if (patched->value().layout == kept.layout) {
      EXPECT_EQ(record_keys(patched->value()), record_keys(kept));
    }
    kept = std::move(*patched).value();
    return true;
  }

  WorkspaceSnapshot fresh() {
    auto scanned = scan_workspace(ws.path());
    EXPECT_TRUE(scanned.ok());
    return scanned.ok() ? std::move(scanned).value() : WorkspaceSnapshot{};
  }

  // Written the way the store writes: a hidden file renamed over the target, so the file
  // always gets a new identity.
  void replace(const std::string& relative, const std::string& bytes,
               std::set<std::string>& changed) {
    // The temporary file sits in the target's own folder, so the rename stays within that folder.
    const std::string folder = relative.substr(0, relative.rfind('/'));
    const std::string temporary = folder + "/.write.tmp-" + std::to_string(++writes);
    ws.write(temporary, bytes);
    // A folder in the way stays, and so does nothing else.
    std::error_code refused;
    std::filesystem::rename(ws.at(temporary), ws.at(relative), refused);
    // A refused rename, for example onto a folder standing at the target, leaves no temporary file
    // behind.
    if (refused) std::filesystem::remove(ws.at(temporary), refused);
    // The temporary path is reported too: it came and went, and the listings must hear of both
    // paths.
    changed.insert(temporary);
    changed.insert(relative);
  }
  void put(EntityType kind, const std::string& id, const std::string& name,
           std::set<std::string>& changed) {
    const std::string relative = record_path(kind, id);
    auto bytes = encode_entity_file(relative, record(kind, id, name));
    ASSERT_TRUE(bytes.ok());
    replace(relative, *bytes, changed);
  }

  TestWorkspace ws;
  FileSystem& fs = default_file_system();
  ScanCache cache;
  FolderListings listings;
  ScanTrace trace;
  WorkspaceSnapshot kept;
  bool take = false;
  int writes = 0;
};

TEST_F(ScanPatchTest, EqualsAFreshScanAfterEachChangeOfFiles) {
  // A fixed seed makes every run replay the same sequence of changes, so a failing step can be
  // reproduced.
  std::mt19937_64 random(20261215);
  std::vector<std::string> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(random_id(random));
  auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
  const std::array<EntityType, 4> kinds = {EntityType::Person, EntityType::Tag,
                                           EntityType::Organization, EntityType::Profile};
  for (const std::string& id : ids) ws.put(EntityType::Person, id, "first " + id.substr(0, 4));
  // The ids were written without reporting any changed path, so the kept listings are stale;
  // clearing them makes the rescan list every folder anew.
  listings.clear();
  rescan();

  size_t patched = 0;
  for (int step = 0; step < 300; ++step) {
    std::set<std::string> changed;
    std::string what;
    bool structural = false;
    // Up to three changes reach one read together.
    const size_t together = 1 + pick(3);
    for (size_t change = 0; change < together; ++change) {
      const std::string& id = ids[pick(ids.size())];
      const EntityType kind = kinds[pick(kinds.size())];
      const std::string relative = record_path(kind, id);
      const std::string kind_name(entity_type_name(kind));
      std::error_code ignored;
      // Twelve choices: cases 0 and 1 both write a record, so writes come up twice as often as any
      // other change.
      switch (pick(12)) {
        case 0:
        case 1:
          what += " write " + relative;
          put(kind, id, "name " + std::to_string(step), changed);
          break;
        case 2:
          what += " undecodable " + relative;
          replace(relative, "---\nnot: [closed\n", changed);
          break;
        case 3:
          what += " delete " + relative;
          std::filesystem::remove_all(ws.at(relative), ignored);
          changed.insert(relative);
          break;
        case 4:
          what += " copy of " + relative + " named after another id";
          // Profiles are skipped because their file is not named after their id; nothing is copied
          // when the source is absent.
          if (kind != EntityType::Profile && ws.exists(relative)) {
            const std::string other = record_path(kind, ids[pick(ids.size())]);
            std::filesystem::copy_file(ws.at(relative), ws.at(other),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
            changed.insert(other);
          }
          break;
        case 5:
          if (kind == EntityType::Profile) break;
          what += " tombstone of " + relative;
          ws.put_tombstone(kind_name, id);
          changed.insert("system/tombstones/" + kind_name + "/" + id + ".json");
          break;
        case 6:
          if (kind == EntityType::Profile) break;
          what += " tombstone of " + relative + " taken away";
          std::filesystem::remove(ws.at("system/tombstones/" + kind_name + "/" + id + ".json"),
                                  ignored);
          changed.insert("system/tombstones/" + kind_name + "/" + id + ".json");
          break;
        case 7:
          what += " rename of " + relative + " out of its folder";
          std::filesystem::rename(ws.at(relative), ws.at("outside/" + id), ignored);
          changed.insert(relative);
          changed.insert("outside/" + id);
          break;
        case 8:
          what += " folder in place of " + relative;
          // A folder is made only where nothing stands; an existing file stays as it is, though
          // its path is still reported.
          if (!ws.exists(relative)) ws.make_dirs(relative);
          changed.insert(relative);
          break;
        case 9:
          what += " stray entries";
          ws.write("people/notes-" + std::to_string(pick(3)) + ".txt", "x");
          ws.write("tags/.hidden", "x");
          ws.write("system/tombstones/person/stray", "x");
          changed.insert("people/notes-0.txt");
          changed.insert("people/notes-1.txt");
          changed.insert("people/notes-2.txt");
          changed.insert("tags/.hidden");
          changed.insert("system/tombstones/person/stray");
          break;
        case 10:
          what += " bad tombstone of " + relative;
          // The bad tombstone always lands in the tag folder, whatever kind was picked.
          ws.write("system/tombstones/tag/" + id + ".json", "{not json");
          changed.insert("system/tombstones/tag/" + id + ".json");
          break;
        default:
          // One in four of the default picks replaces a whole kind's folder. Only such a step may
          // fall back to a full scan.
          if (pick(4) == 0) {
            what += " organizations folder removed and made again";
            std::filesystem::remove_all(ws.at("organizations"), ignored);
            ws.make_dirs("organizations");
            changed.insert("organizations");
            structural = true;
          } else {
            what += " nothing the scan reads";
            ws.write("outside/note", std::to_string(step));
            changed.insert("outside/note");
          }
          break;
      }
    }
    const bool took_patch = patch(changed);
    const std::string label = "step " + std::to_string(step) + ":" + what;
    if (!structural) {
      // Every step without a structural change must be handled by the patch alone.
      EXPECT_TRUE(took_patch) << label;
    }
    patched += took_patch ? 1 : 0;
    // The fresh scan uses no cache, listings or trace, so it gives the answer the patch must
    // equal.
    expect_same_snapshot(kept, fresh(), label);
    if (HasFailure()) return;
  }
  // Structural steps are rare (one change in 48), so well over 250 of the 300 steps must have been
  // patched.
  EXPECT_GT(patched, 250u);
}

TEST_F(ScanPatchTest, ADuplicateIdComesAndGoesWithTheFileOfTheEarlierKind) {
  ws.put(EntityType::Person, std::string(kAda), "Ada");
  // The person file was written unreported, so the listings are cleared before the rescan.
  listings.clear();
  rescan();
  std::set<std::string> changed;
  // Organizations come before people: the new file owns the id, the person is a duplicate.
  put(EntityType::Organization, std::string(kAda), "Ada Ltd", changed);
  ASSERT_TRUE(patch(changed));
  expect_same_snapshot(kept, fresh(), "organization added");
  // The single issue is the person file, now the duplicate of the organization's id.
  ASSERT_EQ(kept.issues.size(), 1u);
  EXPECT_EQ(kept.issues[0].path, record_path(EntityType::Person, kAda));
  EXPECT_EQ(kept.status, ScanStatus::Partial);

  // A tombstone of the owner's kind hides the record, and the person stays a duplicate.
  changed.clear();
  // The tombstone is of the organization kind, the kind that owns the id.
  ws.put_tombstone("organization", kAda);
  changed.insert("system/tombstones/organization/" + std::string(kAda) + ".json");
  ASSERT_TRUE(patch(changed));
  expect_same_snapshot(kept, fresh(), "organization deleted elsewhere");
  EXPECT_EQ(kept.find(uuid(kAda)), nullptr);

  // The organization's path is reported before its file is removed.
  changed = {record_path(EntityType::Organization, kAda)};
  std::filesystem::remove(ws.at(record_path(EntityType::Organization, kAda)));
  ASSERT_TRUE(patch(changed));
  expect_same_snapshot(kept, fresh(), "organization file gone");
  EXPECT_EQ(name_of(kept, kAda), "Ada");
  // With the organization gone the person owns the id again, no issue remains, and the status
  // returns to Complete.
  EXPECT_EQ(kept.status, ScanStatus::Complete);

  // Edited in place: the records keep their places, and say so.
  const uint64_t layout = kept.layout;
  changed.clear();
  put(EntityType::Person, std::string(kAda), "Ada Lovelace", changed);
  ASSERT_TRUE(patch(changed));
  expect_same_snapshot(kept, fresh(), "person edited");
  EXPECT_EQ(name_of(kept, kAda), "Ada Lovelace");
  // The same set of records in the same places keeps the layout value unchanged.
  EXPECT_EQ(kept.layout, layout);
}

}  // namespace
}  // namespace quillory
