/*
 * Tests the change-event payloads, built from batches of paths, and `announce_persistence` with
 * and without a page sink. A table compares each batch's two payloads with exact compact JSON.
 */
#include "features/workspace/workspace_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/workspace/workspace_command_test_support.h"
#include "json/writer.h"

namespace quillory {
namespace {

// Every change is marked Modified, because the payloads never read the kind.
WorkspaceChangeBatch batch(std::vector<std::string> paths) {
  WorkspaceChangeBatch out;
  for (std::string& path : paths) out.push_back({WorkspaceChangeKind::Modified, std::move(path)});
  return out;
}

TEST(ChangeEventPayloadsTest, KindsOnceAndPathsOnePerChange) {
  struct Case {
    std::vector<std::string> paths;
    std::string changed;
    std::string invalidated;
  };
  // The second case lists its paths out of order to show that the kinds are sorted while the paths
  // keep batch order.
  const std::vector<Case> cases = {
      {{"people/a.md", "people/b.md", "people/c.md"},
       R"({"entity_kinds":["people"],"origin":"external","paths":["people/a.md","people/b.md","people/c.md"]})",
       R"({"domains":["people"]})"},
      {{"tags/t.json", "interactions/i.json", "relationship-types/r.json"},
       R"({"entity_kinds":["interactions","relationship-types","tags"],"origin":"external",)"
       R"("paths":["tags/t.json","interactions/i.json","relationship-types/r.json"]})",
       R"({"domains":["interactions","relationship-types","tags"]})"},
      // Not de-duplicated; a path without separator is its own folder; names outside
      // ASCII pass unchanged, bytes that are not UTF-8 become U+FFFD.
      {{"people/x.md", "people/x.md", "loose", "people/我.md", "tags/\xff.json"},
       R"({"entity_kinds":["loose","people","tags"],"origin":"external",)"
       R"("paths":["people/x.md","people/x.md","loose","people/我.md","tags/)" "\xEF\xBF\xBD" R"(.json"]})",
       R"({"domains":["loose","people","tags"]})"},
  };
  // Each case checks both payloads, since they come from one pass over the batch.
  for (const Case& c : cases) {
    ChangeEventPayloads payloads = change_event_payloads(batch(c.paths));
    EXPECT_EQ(json::to_compact(payloads.workspace_changed), c.changed);
    EXPECT_EQ(json::to_compact(payloads.domain_invalidated), c.invalidated);
  }
}

// Only "/" splits the path, so "a\\b.md" stays one name under the "people" folder.
TEST(ChangeEventPayloadsTest, ABackslashIsPartOfAFileNameHere) {
  std::set<std::string> kinds;
  EXPECT_EQ(collect_changed_path({WorkspaceChangeKind::Created, "people/a\\b.md"}, kinds), "people/a\\b.md");
  EXPECT_EQ(kinds, std::set<std::string>{"people"});
}

TEST(AnnouncePersistenceTest, SentOnlyWhenThePageCanBeReached) {
  AppState state;
  // One committed operation and nothing pending; the expected event text below shows how the
  // report serializes.
  RetryReport report{{"op-1"}, {}, {}, {}, {}, false};
  // A fresh AppState has no page sink, so nothing is sent.
  EXPECT_FALSE(announce_persistence(state, report));
  auto page = std::make_shared<workspace_command_test::RecordingEvents>();
  state.set_page_events(page);
  EXPECT_TRUE(announce_persistence(state, report));
  // The event is recorded as its name, a space, then the payload's compact JSON.
  EXPECT_EQ(page->events(), std::vector<std::string>{
                                R"(persistence-changed {"committed":["op-1"],"still_pending":[]})"});
}

}  // namespace
}  // namespace quillory
