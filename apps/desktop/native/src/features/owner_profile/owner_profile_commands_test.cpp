/*
 * Runs the two profile commands against the test workspace of command_test::CommandTest, using its
 * state, ws, put and stored helpers. The cases cover the default with no file, reading a stored
 * record, patching field by field with the revision each write leaves, the body standing in for
 * bio, creating the record on the first update, updates queued while writes are refused, an
 * unreadable file, and a state with no workspace.
 */
#include "features/owner_profile/owner_profile_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "records/command_test_support.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"

namespace quillory {
namespace {

using command_test::failure_of;

// A fixed UUID for the stored profile; number(kMe) gives the id the view is expected to carry.
constexpr std::string_view kMe = "dd01dddd-1111-4111-8111-000000000001";

// A payload with the given keys set.
OwnerProfilePayload patch(std::initializer_list<std::pair<std::string_view, std::string>> given) {
  OwnerProfilePayload out;
  for (const auto& [key, text] : given) {
    if (key == "name") out.name = text;
    if (key == "avatar") out.avatar = text;
    if (key == "title") out.title = text;
    if (key == "bio") out.bio = text;
    if (key == "city") out.city = text;
    if (key == "phone") out.phone = text;
    if (key == "email") out.email = text;
  }
  return out;
}

class OwnerProfileCommandsTest : public command_test::CommandTest {
 protected:
  // On failure this records a test failure and returns an empty profile, so the comparisons after
  // it still run.
  OwnerProfile read() {
    Result<OwnerProfile> profile = get_owner_profile(state);
    EXPECT_TRUE(profile.ok()) << profile.error().message;
    return profile.ok() ? *profile : OwnerProfile{};
  }
  bool file_exists() { return ws.exists("profile/profile.md"); }
};

TEST_F(OwnerProfileCommandsTest, WithoutAProfileFileTheDefaultIsShown) {
  // With no file, the name is "我", the id is 0, and every optional key is null.
  EXPECT_EQ(to_json_text(read()),
            R"({"id":0,"name":"我","avatar":null,"title":null,"bio":null,"city":null,"phone":null,"email":null})");
}

TEST_F(OwnerProfileCommandsTest, ReadsTheStoredProfile) {
  // Revision 2 with a body of its own; the stored avatar "" should read as absent, and the missing
  // bio should show the body.
  put(EntityType::Profile, kMe, R"({"name":"Lin","avatar":"","title":"PM","city":"杭州"})", 2,
      std::string("Written elsewhere.\n"));
  const OwnerProfile profile = read();
  EXPECT_EQ(profile.id, number(kMe));
  EXPECT_EQ(profile.name, "Lin");
  EXPECT_EQ(profile.avatar, std::nullopt);
  EXPECT_EQ(profile.title, "PM");
  EXPECT_EQ(profile.bio, "Written elsewhere.\n");
  EXPECT_EQ(profile.city, "杭州");
}

TEST_F(OwnerProfileCommandsTest, UpdatePatchesTheGivenFields) {
  put(EntityType::Profile, kMe, R"({"name":"Lin","title":"PM","bio":"Me.","city":"杭州","phone":"1","email":"a@b.c"})", 2);
  struct Case {
    const char* label;
    OwnerProfilePayload payload;
    OwnerProfile shown;
    // The cases run in order against the same file, each building on the last: the revision stays
    // 2 for the two patches that change nothing, then moves to 3 and then 4.
    uint64_t revision;  // an update that changes nothing writes nothing
  };
  const int64_t id = number(kMe);
  const std::vector<Case> cases = {
      {"nothing given keeps everything", patch({}),
       {id, "Lin", std::nullopt, "PM", "Me.", "杭州", "1", "a@b.c"}, 2},
      {"an empty name keeps the name", patch({{"name", ""}}),
       {id, "Lin", std::nullopt, "PM", "Me.", "杭州", "1", "a@b.c"}, 2},
      {"given texts replace", patch({{"name", "Lin Y"}, {"avatar", "preset:cartoon-2"}, {"bio", "Hi"}}),
       {id, "Lin Y", "preset:cartoon-2", "PM", "Hi", "杭州", "1", "a@b.c"}, 3},
      // The Markdown file always has a body, empty here, which stands in for a cleared bio.
      {"the empty text clears", patch({{"avatar", ""}, {"title", ""}, {"bio", ""}, {"city", ""}, {"phone", ""}, {"email", ""}}),
       {id, "Lin Y", std::nullopt, std::nullopt, "", std::nullopt, std::nullopt, std::nullopt}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Result<MutationResult<OwnerProfile>> updated = update_owner_profile(c.payload, state);
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    EXPECT_EQ(to_json_text(*updated->data), to_json_text(c.shown));
    EXPECT_EQ(updated->persistence, Persistence::Committed);
    // The next read matches what the update answered.
    EXPECT_EQ(to_json_text(read()), to_json_text(c.shown));
    const StoredEntity file = stored(EntityType::Profile, kMe);
    EXPECT_EQ(file.version.revision, c.revision);
  }
  // A cleared field is stored as the empty text, not removed, while the view shows it as null.
  EXPECT_EQ(stored_field(EntityType::Profile, kMe, "city"), json::Value(""));
}

TEST_F(OwnerProfileCommandsTest, UpdateCarriesTheBodyOver) {
  // Revision 1, with a bio of its own and a body that differs from it.
  put(EntityType::Profile, kMe, R"({"name":"Lin","bio":"Me."})", 1, std::string("Body.\n"));
  OwnerProfilePayload payload;
  payload.bio = "";
  Result<MutationResult<OwnerProfile>> updated = update_owner_profile(payload, state);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  // Another tool keeps the introduction in the body, which then stands in for it.
  EXPECT_EQ(updated->data->bio, "Body.\n");
  EXPECT_EQ(stored(EntityType::Profile, kMe).document.body, "Body.\n");
  // The stored bio becomes "" while the body stays as it was.
  EXPECT_EQ(stored_field(EntityType::Profile, kMe, "bio"), json::Value(""));
}

TEST_F(OwnerProfileCommandsTest, TheFirstUpdateCreatesTheProfile) {
  OwnerProfilePayload payload;
  payload.city = "北京";
  Result<MutationResult<OwnerProfile>> created = update_owner_profile(payload, state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->data->name, "我");
  EXPECT_EQ(created->data->city, "北京");
  // The created record's id is nonzero, unlike the default's 0.
  EXPECT_NE(created->data->id, 0);
  ASSERT_TRUE(file_exists());
  const StoredEntity file = stored(EntityType::Profile, "");
  EXPECT_EQ(file.version.revision, 1u);
  // Only the patched city and the default name are stored, with no null entries for the other
  // keys.
  EXPECT_EQ(file.document.fields,
            (json::Object{{"city", json::Value("北京")}, {"name", json::Value("我")}}));
  const OwnerProfile reread = read();
  EXPECT_EQ(reread.id, created->data->id);
  EXPECT_EQ(reread.name, "我");
  EXPECT_EQ(reread.city, "北京");
}

TEST_F(OwnerProfileCommandsTest, AQueuedUpdateIsVisibleAtOnce) {
  put(EntityType::Profile, kMe, R"({"name":"Lin","city":"杭州"})", 2);
  // With writes refused, the update is still answered, as PendingWorkspace with one warning.
  refuse_writes();
  OwnerProfilePayload payload;
  payload.city = "上海";
  Result<MutationResult<OwnerProfile>> updated = update_owner_profile(payload, state);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->persistence, Persistence::PendingWorkspace);
  ASSERT_EQ(updated->warnings.size(), 1u);
  EXPECT_EQ(updated->warnings[0].code, "workspace_write_pending");
  EXPECT_EQ(updated->warnings[0].message, "已保存在本机，将在 Workspace 恢复可写后自动重试。");
  // The file still holds the old city; the read shows the queued one.
  EXPECT_EQ(stored_field(EntityType::Profile, kMe, "city"), json::Value("杭州"));
  EXPECT_EQ(read().city, "上海");

  // A second update while still queued builds on the first.
  OwnerProfilePayload second;
  second.title = "PM";
  ASSERT_TRUE(update_owner_profile(second, state).ok());
  // Both queued changes show together: the city from the first update and the title from the
  // second.
  EXPECT_EQ(read().city, "上海");
  EXPECT_EQ(read().title, "PM");
}

TEST_F(OwnerProfileCommandsTest, AnUnreadableProfileIsAnErrorAndNothingIsWritten) {
  // Front matter with an unclosed bracket, which the reader cannot parse.
  ws.write("profile/profile.md", "---\nname: [unclosed\n---\n");
  Result<OwnerProfile> profile = get_owner_profile(state);
  ASSERT_FALSE(profile.ok());
  EXPECT_EQ(profile.error().code, ErrorCode::CorruptData);
  OwnerProfilePayload payload;
  payload.city = "x";
  Result<MutationResult<OwnerProfile>> updated = update_owner_profile(payload, state);
  ASSERT_FALSE(updated.ok());
  // The update fails with the same error as the read, through readable_or_absent.
  EXPECT_EQ(updated.error(), profile.error());
  EXPECT_EQ(ws.read("profile/profile.md"), "---\nname: [unclosed\n---\n");
  // Nothing is written to the file and nothing is queued.
  EXPECT_TRUE(pending_rows().empty());
}

TEST(OwnerProfileNoWorkspaceTest, BothCommandsAnswerNotConnected) {
  RealFileSystem real;
  // A state built without a connected workspace.
  AppState state(std::string(records_test::kDevice), std::make_shared<FaultFileSystem>(real),
                 WorkspaceServiceOptions{false});
  const command_test::Failure unavailable{ErrorCode::WorkspaceUnavailable, "Workspace 未连接。", true};
  EXPECT_EQ(failure_of(get_owner_profile(state).error()), unavailable);
  // Even an empty patch reaches the workspace check and answers the same failure.
  EXPECT_EQ(failure_of(update_owner_profile({}, state).error()), unavailable);
}

}  // namespace
}  // namespace quillory
