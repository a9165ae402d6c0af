/*
 * Tests the single-person commands against a WriteTest workspace whose clock the fixture pins to a
 * fixed UTC moment, so last-contact and staleness results do not change between runs. Records are
 * put as JSON field objects with a revision, then checked through their stored fields, the raw
 * Markdown file, the returned views, or errors compared in full. Tables cover how create and
 * update normalise a payload. Other tests cover not-found texts, the refusal when a records folder
 * is swapped for a link, a file that changes between the snapshot and the write, paging and
 * filters, and queued writes.
 */
#include "features/people/person_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "json/reader.h"
#include "records/local_time.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"
#include "workspace/workspace_test_support.h"

namespace quillory {
namespace {

using service_test::kAcme;
using service_test::kAda;
using service_test::kBob;
using service_test::kTag;
using workspace_test::HookFileSystem;

// The numeric id the commands take, derived from the UUID text.
int64_t number_of(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }

// Reads the file as raw bytes; a file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A stored record of `kind` with the fields of a JSON object text.
EntityDocument record_with(EntityType kind, std::string_view id, std::string_view fields_json,
                           uint64_t revision = 1) {
  // The revision is passed through to the stored envelope, and the fields are replaced by the
  // parsed object as a whole.
  EntityDocument document = service_test::record(kind, id, "", revision);
  document.fields = json::parse_json_value(fields_json).value().as_object();
  return document;
}

class PersonCommandsTest : public records_test::WriteTest {
 protected:
  void put(EntityType kind, std::string_view id, std::string_view fields_json, uint64_t revision = 1) {
    ws.put(record_with(kind, id, fields_json, revision));
  }
  // The person's file exactly as it sits on disk, frontmatter included.
  std::string person_file(std::string_view id) {
    return read_file(ws.at(service_test::record_path(EntityType::Person, id)));
  }
  PersonPayload named(std::string name) {
    PersonPayload payload;
    payload.name = std::move(name);
    return payload;
  }
  // Reads the stored person and renders one field as JSON text, with "<absent>" standing for a
  // missing key.
  std::string field(std::string_view id, std::string_view key) {
    const EntityDocument document = stored(EntityType::Person, id).document;
    const json::Value* value = json::sorted_find(document.fields, key);
    if (value == nullptr) return "<absent>";
    std::string out;
    write_free_json(*value, out);
    return out;
  }
  // Pins "now" to one UTC moment for every test in the fixture.
  ScopedLocalTime clock{Timestamp::parse_rfc3339("2024-05-01T12:00:00Z").value(), LocalZone::utc()};
};

// The name is trimmed of ASCII spaces and the ideographic space. The phone is trimmed at its ends
// only. A blank email stores nothing, and importance 9 clamps to 5. The wechat value appears in
// the view as a one-entry social_accounts, while the file holds only the wechat key.
TEST_F(PersonCommandsTest, CreateWritesAMarkdownPersonWithFrontmatter) {
  PersonPayload payload = named("  王小明\u3000");
  payload.phone = " 138 0000 ";
  payload.email = "   ";
  payload.wechat = "wx-1";
  payload.importance = 9;
  Result<MutationResult<PersonView>> created = create_person(payload, state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  ASSERT_TRUE(created->data);
  const PersonView& view = *created->data;
  EXPECT_EQ(created->persistence, Persistence::Committed);
  EXPECT_TRUE(created->warnings.empty());
  EXPECT_EQ(view.name, "王小明");
  EXPECT_EQ(view.importance, 5);
  EXPECT_EQ(view.social_accounts, (std::vector<SocialAccount>{{"wechat", "wx-1", std::nullopt}}));
  EXPECT_EQ(view.created_at, std::nullopt);
  EXPECT_EQ(view.last_contact_at, std::nullopt);
  EXPECT_EQ(view.organization, std::nullopt);

  const std::string& id = view.entity_id;
  // The frontmatter keys come in sorted order, and nothing follows the closing ---.
  EXPECT_EQ(person_file(id), "---\nid: " + id + "\nimportance: 5\nname: 王小明\nphone: 138 0000\n"
                             "revision: 1\nschema_version: 1\ntype: person\nupdated_at: " +
                                 stored(EntityType::Person, id).document.envelope.updated_at.to_rfc3339() +
                                 "\nupdated_by: " + std::string(records_test::kDevice) +
                                 "\nwechat: wx-1\n---\n");
}

// Each case creates a new person; the organization and the tag are put once, beforehand.
TEST_F(PersonCommandsTest, CreateTable) {
  put(EntityType::Organization, kAcme, R"({"name":"Acme","industry":"Tools"})");
  put(EntityType::Tag, kTag, R"({"name":"VIP","color":"#f00"})");
  struct Case {
    const char* what;
    PersonPayload payload;
    std::vector<std::pair<std::string, std::string>> fields;  // key, stored JSON
  };
  auto with = [&](std::string name, auto change) {
    PersonPayload p = named(std::move(name));
    change(p);
    return p;
  };
  const Case cases[] = {
      {"defaults", named("A"), {{"importance", "3"}, {"name", "\"A\""}, {"closeness", "<absent>"}}},
      {"importance 0", with("A", [](PersonPayload& p) { p.importance = 0; }), {{"importance", "1"}}},
      {"levels clamp", with("A", [](PersonPayload& p) {
         // Levels clamp into 1 to 5, so 7 becomes 5 and -3 becomes 1; a level that is not given
         // (closeness in "defaults") is not stored.
         p.closeness = 7;
         p.trust_level = -3;
       }),
       {{"closeness", "5"}, {"trust_level", "1"}}},
      {"blank phone stores nothing", with("A", [](PersonPayload& p) { p.phone = " \u3000"; }),
       {{"phone", "<absent>"}}},
      {"only wechat", with("A", [](PersonPayload& p) { p.wechat = " w1 "; }),
       {{"wechat", "\"w1\""}, {"social_accounts", "<absent>"}}},
      {"accounts decide legacy fields", with("A", [](PersonPayload& p) {
         // Once social_accounts is given, the separate wechat value is ignored. The platform is
         // trimmed and lowercased, the account is trimmed, and the blank third member leaves no
         // key in the stored entry. The matching legacy key, telegram, is written as well.
         p.wechat = "ignored";
         p.social_accounts = {{" Telegram ", " @t ", " "}};
       }),
       {{"wechat", "<absent>"},
        {"telegram", "\"@t\""},
        {"social_accounts", R"([{"account":"@t","platform":"telegram"}])"}}},
      {"known organization and tags", with("A", [&](PersonPayload& p) {
         p.organization_id = number_of(kAcme);
         // Create drops the unknown tag 999 but keeps the repeated kTag twice, unlike the batch,
         // which adds a tag only once.
         p.tag_ids = std::vector<int64_t>{number_of(kTag), 999, number_of(kTag)};
       }),
       {{"organization_id", "\"" + std::string(kAcme) + "\""},
        {"tag_ids", "[\"" + std::string(kTag) + "\",\"" + std::string(kTag) + "\"]"}}},
      {"unknown organization", with("A", [](PersonPayload& p) { p.organization_id = 999; }),
       {{"organization_id", "<absent>"}}},
      {"clear_fields after the texts", with("A", [](PersonPayload& p) {
         // clear_fields is applied after the texts, so the city is removed. The name and
         // importance in clear_fields are not cleared: the name stays and importance keeps its
         // default of 3.
         p.city = "Paris";
         p.clear_fields = {"city", "name", "importance"};
       }),
       {{"city", "<absent>"}, {"name", "\"A\""}, {"importance", "3"}}},
  };
  for (const Case& c : cases) {
    Result<MutationResult<PersonView>> created = create_person(c.payload, state);
    ASSERT_TRUE(created.ok()) << c.what << ": " << created.error().message;
    for (const auto& [key, json] : c.fields) {
      EXPECT_EQ(field(created->data->entity_id, key), json) << c.what << " " << key;
    }
  }
}

TEST_F(PersonCommandsTest, CreateRefusesABlankName) {
  // Empty, ASCII-blank and ideographic/no-break-space names all get the same validation error.
  for (std::string name : {"", "  ", "\u3000\u00a0"}) {
    Result<MutationResult<PersonView>> created = create_person(named(name), state);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error(),
              CommandError(ErrorCode::Validation, "人员姓名不能为空。", false));
  }
  // No person file was written: the people folder is either absent or empty.
  EXPECT_FALSE(std::filesystem::exists(ws.at("people")) &&
               !std::filesystem::is_empty(ws.at("people")));
}

TEST_F(PersonCommandsTest, ViewsFillOrganizationTagsAndDerivedLastContact) {
  put(EntityType::Organization, kAcme, R"({"name":"Acme","industry":"Tools"})");
  put(EntityType::Tag, kTag, R"({"name":"VIP","color":"#f00"})");
  // The stored last_contact_at is older than the interaction put below.
  put(EntityType::Person, kAda,
      "{\"name\":\"Ada\",\"organization_id\":\"" + std::string(kAcme) + "\",\"tag_ids\":[\"" +
          std::string(kTag) + "\"],\"last_contact_at\":\"2024-01-01T00:00:00Z\"}");
  put(EntityType::Interaction, "00000000-0000-4000-8000-000000000101",
      "{\"title\":\"t\",\"occurred_at\":\"2024-04-30T08:00:00Z\",\"people\":[{\"person_id\":\"" +
          std::string(kAda) + "\"}]}");

  Result<PersonView> view = get_person(number_of(kAda), state);
  ASSERT_TRUE(view.ok()) << view.error().message;
  ASSERT_TRUE(view->organization);
  EXPECT_EQ(*view->organization,
            (OrganizationBrief{number_of(kAcme), "Acme", std::nullopt, "Tools", std::nullopt}));
  EXPECT_EQ(view->tags, (std::vector<TagRef>{{number_of(kTag), "VIP", "#f00"}}));
  // The view takes the interaction's occurred_at as the last contact.
  EXPECT_EQ(view->last_contact_at, "2024-04-30T08:00:00Z");

  Result<Page<PersonSummary>> page = list_persons(std::nullopt, state);
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page->items.size(), 1u);
  EXPECT_EQ(page->items[0].organization, view->organization);
  EXPECT_EQ(page->items[0].tags, view->tags);
  EXPECT_EQ(page->items[0].last_contact_at, "2024-04-30T08:00:00Z");
  // Nothing was written back.
  EXPECT_EQ(field(kAda, "last_contact_at"), "\"2024-01-01T00:00:00Z\"");
}

// The revision goes from 4 to 5. A blank name keeps "Ada". An empty city removes the key, so the
// view's city is null. The telegram entry in social_accounts is replaced and moved after the x
// entry. The unknown key "extra" is kept. The phone is quoted so that it stays a string.
TEST_F(PersonCommandsTest, UpdateWritesOnlyTheChangesOverTheFile) {
  put(EntityType::Person, kAda,
      R"({"name":"Ada","phone":"123","city":"Paris","social_accounts":[{"platform":"telegram","account":"old"},{"platform":"x","account":"ada"}],"extra":{"kept":true}})",
      4);
  PersonPayload payload = named("  ");
  payload.telegram = " @ada ";
  payload.city = "";
  payload.importance = 4;
  Result<MutationResult<PersonView>> updated = update_person(number_of(kAda), payload, state);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->data->name, "Ada");
  EXPECT_EQ(updated->data->importance, 4);
  EXPECT_EQ(updated->data->city, std::nullopt);
  const std::string updated_at =
      stored(EntityType::Person, kAda).document.envelope.updated_at.to_rfc3339();
  EXPECT_EQ(person_file(kAda),
            "---\nextra:\n  kept: true\nid: " + std::string(kAda) +
                "\nimportance: 4\nname: Ada\nphone: '123'\nrevision: 5\nschema_version: 1\n"
                "social_accounts:\n- account: ada\n  platform: x\n- account: '@ada'\n"
                "  platform: telegram\ntelegram: '@ada'\ntype: person\nupdated_at: " +
                updated_at + "\nupdated_by: " + std::string(records_test::kDevice) + "\n---\n");
}

// Ada is put again before each case, so every case starts from its own stored text.
TEST_F(PersonCommandsTest, UpdateTable) {
  put(EntityType::Organization, kAcme, R"({"name":"Acme"})");
  put(EntityType::Tag, kTag, R"({"name":"VIP"})");
  struct Case {
    const char* what;
    std::string stored;
    PersonPayload payload;
    std::vector<std::pair<std::string, std::string>> fields;
  };
  auto with = [&](auto change) {
    PersonPayload p = named("Ada");
    change(p);
    return p;
  };
  const std::string linked = "{\"name\":\"Ada\",\"organization_id\":\"" + std::string(kAcme) +
                             "\",\"tag_ids\":[\"" + std::string(kTag) + "\"]}";
  const Case cases[] = {
      {"empty accounts remove the legacy fields too",
       R"({"name":"Ada","wechat":"w","telegram":"t","social_accounts":[{"platform":"wechat","account":"w"}]})",
       with([](PersonPayload& p) {
         // An empty social_accounts removes the accounts and both legacy keys, even though wechat
         // is given.
         p.social_accounts = std::vector<SocialAccount>{};
         p.wechat = "given";
       }),
       {{"social_accounts", "<absent>"}, {"wechat", "<absent>"}, {"telegram", "<absent>"}}},
      {"clear organization", linked,
       with([](PersonPayload& p) { p.clear_fields = {"organization_id"}; }),
       {{"organization_id", "<absent>"}}},
      {"unknown organization keeps the link", linked,
       with([](PersonPayload& p) { p.organization_id = 12345; }),
       {{"organization_id", "\"" + std::string(kAcme) + "\""}}},
      {"empty tags remove the key", linked,
       with([](PersonPayload& p) { p.tag_ids = std::vector<int64_t>{}; }), {{"tag_ids", "<absent>"}}},
      {"blank name keeps the stored one", R"({"name":"Ada"})",
       with([](PersonPayload& p) { p.name = "\u3000"; }), {{"name", "\"Ada\""}}},
      {"clearing wechat clears its account", R"({"name":"Ada","wechat":"w"})",
       with([](PersonPayload& p) { p.clear_fields = {"wechat"}; }),
       {{"wechat", "<absent>"}, {"social_accounts", "<absent>"}}},
  };
  for (const Case& c : cases) {
    put(EntityType::Person, kAda, c.stored);
    Result<MutationResult<PersonView>> updated = update_person(number_of(kAda), c.payload, state);
    ASSERT_TRUE(updated.ok()) << c.what << ": " << updated.error().message;
    for (const auto& [key, json] : c.fields) EXPECT_EQ(field(kAda, key), json) << c.what << " " << key;
  }
}

TEST_F(PersonCommandsTest, NotFoundTextsAndCodes) {
  put(EntityType::Person, kAda, R"({"name":"Ada"})");
  const int64_t missing = number_of(kBob);
  // Not-found is compared as the whole CommandError: code Internal, this text, and false.
  const CommandError gone = CommandError(ErrorCode::Internal, "人物不存在。", false);
  EXPECT_EQ(get_person(missing, state).error(), gone);
  EXPECT_EQ(delete_person(missing, state).error(), gone);
  EXPECT_EQ(update_person(missing, named("x"), state).error(),
            CommandError(ErrorCode::Internal, "人物不存在或已被删除。", false));

  // After Ada is deleted, both a second delete and a get fail with the same not-found error.
  ASSERT_TRUE(delete_person(number_of(kAda), state).ok());
  EXPECT_EQ(delete_person(number_of(kAda), state).error(), gone);
  EXPECT_EQ(get_person(number_of(kAda), state).error(), gone);
  // The file stays; only the tombstone says the person is gone.
  EXPECT_TRUE(std::filesystem::exists(ws.at(service_test::record_path(EntityType::Person, kAda))));
}

// Another program swaps a folder of the person's records for a link to a look-alike folder
// elsewhere: the update is refused at the workspace boundary, and says so, rather than
// calling a person that is there missing. Nothing is written anywhere.
TEST_F(PersonCommandsTest, AnUpdateThroughAFolderSwappedForALinkIsRefusedAtTheBoundary) {
  put(EntityType::Person, kAda, R"({"name":"Ada"})");
  // The tombstone folder is created first, so there is a real folder to swap in the second pass.
  ws.make_dirs("system/tombstones/person");
  const std::string before = person_file(kAda);
  for (const std::string folder : {"people", "system/tombstones/person"}) {
    SCOPED_TRACE(folder);
    // A copy of the folder is made outside the workspace. The real folder is moved aside, and a
    // directory symlink to the copy takes its place.
    storage_test::ScratchRoot elsewhere;
    std::filesystem::create_directories(elsewhere.at(folder));
    std::filesystem::copy(ws.at(folder), elsewhere.at(folder), std::filesystem::copy_options::recursive);
    std::filesystem::rename(ws.at(folder), ws.at(folder + ".away"));
    std::filesystem::create_directory_symlink(elsewhere.at(folder), ws.at(folder));

    Result<MutationResult<PersonView>> updated = update_person(number_of(kAda), named("Bea"), state);
    ASSERT_FALSE(updated.ok());
    // Both update and delete refuse with the boundary validation error, rather than reporting the
    // person as missing.
    EXPECT_EQ(updated.error(), CommandError::validation("实体目录越过工作区边界。"));
    Result<MutationResult<NoData>> deleted = delete_person(number_of(kAda), state);
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error(), CommandError::validation("实体目录越过工作区边界。"));

    // The link is removed and the real folder is moved back before checking that neither side was
    // changed.
    std::filesystem::remove(ws.at(folder));
    std::filesystem::rename(ws.at(folder + ".away"), ws.at(folder));
    EXPECT_EQ(person_file(kAda), before);
    // No write was queued either.
    EXPECT_TRUE(pending_rows().empty());
    if (folder == "people") {
      // The copy of the people folder still holds Ada's file unchanged, and the copied tombstone
      // folder stays empty, so no tombstone was written through the link.
      EXPECT_EQ(read_file(elsewhere.at(service_test::record_path(EntityType::Person, kAda))), before);
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(elsewhere.at(folder)));
    }
  }
}

TEST_F(PersonCommandsTest, AChangeBetweenTheSnapshotAndTheWriteIsAConflict) {
  put(EntityType::Person, kAda, R"({"name":"Ada","phone":"1"})", 3);
  // A HookFileSystem wraps the real file system, so a callback can run in the middle of the
  // command's own reads.
  auto hooked = std::make_shared<HookFileSystem>(real);
  AppState racing(std::string(records_test::kDevice), hooked, WorkspaceServiceOptions{false});
  ASSERT_TRUE(racing.workspace().connect_workspace(ws.path()).ok());
  // Right after the snapshot has read the file, another program changes it.
  hooked->on(HookFileSystem::When::After, FsOp::ReadBeneath,
             [](const std::string& path) { return path.ends_with(std::string(kAda) + ".md"); }, 1,
             [&] { put(EntityType::Person, kAda, R"({"name":"Ada","phone":"2"})", 3); });
  PersonPayload payload = named("Ada");
  payload.city = "Rome";
  Result<MutationResult<PersonView>> updated = update_person(number_of(kAda), payload, racing);
  // Zero pending hooks shows the callback ran.
  EXPECT_EQ(hooked->pending(), 0u);
  ASSERT_FALSE(updated.ok());
  EXPECT_EQ(updated.error(), CommandError(ErrorCode::Conflict, "待提交操作与当前 Workspace 版本冲突。", false));
  // The other program's phone stays, and none of the update was written.
  EXPECT_EQ(field(kAda, "phone"), "\"2\"");
  EXPECT_EQ(field(kAda, "city"), "<absent>");
}

TEST_F(PersonCommandsTest, AnotherProgramsChangeSurvivesTheNextUpdate) {
  put(EntityType::Person, kAda, R"({"name":"Ada","phone":"1"})", 3);
  // The second put keeps revision 3 but changes the phone before any snapshot is taken.
  put(EntityType::Person, kAda, R"({"name":"Ada","phone":"2"})", 3);  // edited elsewhere
  PersonPayload payload = named("Ada");
  payload.city = "Rome";
  ASSERT_TRUE(update_person(number_of(kAda), payload, state).ok());
  // The update lays only its changes over the file, so phone "2" survives next to the new city.
  EXPECT_EQ(field(kAda, "phone"), "\"2\"");
  EXPECT_EQ(field(kAda, "city"), "\"Rome\"");
}

TEST_F(PersonCommandsTest, ListPages) {
  // 230 persons whose UUIDs differ only in their zero-padded last group, named P0 to P229 in the
  // same order.
  for (int i = 0; i < 230; ++i) {
    char id[37];
    // 36 characters of UUID text plus the terminating NUL fill the 37-byte buffer.
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i + 1);
    put(EntityType::Person, id, "{\"name\":\"P" + std::to_string(i) + "\"}");
  }
  struct Case {
    std::optional<int64_t> limit;
    std::optional<int64_t> offset;
    size_t items;
    int64_t echoed_limit;
    int64_t echoed_offset;
    std::string first;
  };
  // No limit gives 50 rows, and 500 is cut to 200. A limit of 0 gives no rows. An offset of 225
  // leaves only the last 5 rows, and an offset equal to the total gives none. An offset alone
  // keeps the default limit of 50.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 50, 50, 0, "P0"},
      {500, std::nullopt, 200, 200, 0, "P0"},
      {0, std::nullopt, 0, 0, 0, ""},
      {10, 225, 5, 10, 225, "P225"},
      {10, 230, 0, 10, 230, ""},
      {std::nullopt, 40, 50, 50, 40, "P40"},
  };
  for (const Case& c : cases) {
    PersonQuery query;
    query.limit = c.limit;
    query.offset = c.offset;
    Result<Page<PersonSummary>> page = list_persons(query, state);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page->total, 230);
    EXPECT_EQ(page->items.size(), c.items);
    EXPECT_EQ(page->limit, c.echoed_limit);
    EXPECT_EQ(page->offset, c.echoed_offset);
    // An empty expected name means the page has no first row to check.
    if (!c.first.empty()) {
      EXPECT_EQ(page->items.front().name, c.first);
    }
  }
}

TEST_F(PersonCommandsTest, ListAppliesTagAndStaleFilters) {
  put(EntityType::Tag, kTag, R"({"name":"VIP"})");
  put(EntityType::Person, kAda, "{\"name\":\"Ada\",\"tag_ids\":[\"" + std::string(kTag) + "\"]}");
  put(EntityType::Person, kBob, R"({"name":"Bob","last_contact_at":"2024-04-20T00:00:00Z"})");
  PersonQuery tagged;
  tagged.tag_id = number_of(kTag);
  Result<Page<PersonSummary>> page = list_persons(tagged, state);
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page->total, 1);
  EXPECT_EQ(page->items[0].name, "Ada");
  PersonQuery stale;
  // Against the pinned clock, Bob's recent last contact keeps him out of the stale list, while
  // Ada, with no last contact, is in it.
  stale.stale_only = true;
  page = list_persons(stale, state);
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page->total, 1);
  EXPECT_EQ(page->items[0].name, "Ada");
}

TEST_F(PersonCommandsTest, QueuedWritesAnswerPending) {
  // With writes refused, create still succeeds: it answers PendingWorkspace with a single warning
  // whose code is workspace_write_pending.
  refuse_writes();
  Result<MutationResult<PersonView>> created = create_person(named("Ada"), state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->persistence, Persistence::PendingWorkspace);
  ASSERT_EQ(created->warnings.size(), 1u);
  EXPECT_EQ(created->warnings[0].code, "workspace_write_pending");
}

}  // namespace
}  // namespace quillory
