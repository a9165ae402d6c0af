/*
 * Tests `get_tag_profile` against records stored through the `CommandTest` fixture, where `put`
 * saves a record by UUID and `number` gives the numeric id the profile reports. The cases cover a
 * tag with no carriers (checked against an exact JSON golden), how persons match by UUID form or
 * by number, why other kinds match only by number, how last contact is derived from interactions,
 * and the not-found error.
 */
#include "features/tags/tag_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/tags/tag_commands.h"
#include "records/local_time.h"
#include "records/command_test_support.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using command_test::failure_of;
using command_test::internal;

// Fixed UUIDs, one per record: two tags, an organization, persons `kP*`, projects or interactions
// `kJ*`, and relationships `kR*`.
constexpr std::string_view kTag = "a101c3d4-0000-4000-8000-000000000001";
constexpr std::string_view kLonely = "a102c3d4-0000-4000-8000-000000000002";
constexpr std::string_view kAcme = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kP1 = "0f01ad5b-d9cb-469f-a165-000000000001";
constexpr std::string_view kP2 = "0f02ad5b-d9cb-469f-a165-000000000002";
constexpr std::string_view kP3 = "0f03ad5b-d9cb-469f-a165-000000000003";
constexpr std::string_view kP4 = "0f04ad5b-d9cb-469f-a165-000000000004";
constexpr std::string_view kP5 = "0f05ad5b-d9cb-469f-a165-000000000005";
constexpr std::string_view kJ1 = "aa01aaaa-1111-4111-8111-000000000001";
constexpr std::string_view kJ2 = "aa02aaaa-1111-4111-8111-000000000002";
constexpr std::string_view kJ3 = "aa03aaaa-1111-4111-8111-000000000003";
constexpr std::string_view kR1 = "bb01bbbb-1111-4111-8111-000000000001";
constexpr std::string_view kR2 = "bb02bbbb-1111-4111-8111-000000000002";

// Wraps the UUID in braces and upper-cases it, giving a spelling that still parses as the same
// UUID but does not match the canonical text.
std::string upper_braced(std::string_view id) {
  std::string text = "{" + std::string(id) + "}";
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class TagProfileTest : public command_test::CommandTest {
 protected:
  // The tag's number as decimal text. Unquoted in JSON it is an integer; quoted it is text and
  // must not match.
  std::string tag_number() { return std::to_string(number(kTag)); }
};

// The only person holds a non-array `tag_ids`, so every list stays empty and every count is zero.
// The golden also shows a missing description written as null and a missing `created_at` written
// as "".
TEST_F(TagProfileTest, ATagNobodyCarries) {
  put(EntityType::Tag, kLonely, R"({"name":"lonely","color":"#111"})");
  put(EntityType::Person, kP1, R"({"name":"Ada","tag_ids":"not a list"})");
  Result<TagProfile> profile = get_tag_profile(number(kLonely), state);
  ASSERT_TRUE(profile.ok()) << profile.error().message;
  EXPECT_EQ(to_json_text(*profile),
            R"({"tag":{"id":)" + std::to_string(number(kLonely)) +
                R"(,"name":"lonely","color":"#111","description":null,"created_at":"",)"
                R"("updated_at":"2024-05-01T08:30:00+00:00"},"people":[],"projects":[],)"
                R"("organizations":[],"relationships":[],"stats":{"people_count":0,)"
                R"("project_count":0,"organization_count":0,"relationship_count":0}})");
}

// Ada lists the tag twice in canonical form, Bob uses the number, Cid uses the braced upper-case
// form, Dan quotes the number and Eve carries the other tag. Only the first three match, and they
// come back in snapshot order.
TEST_F(TagProfileTest, PersonsMatchByUuidOrNumber) {
  put(EntityType::Tag, kTag, R"({"name":"vip"})");
  put(EntityType::Organization, kAcme, R"({"name":"Acme","organization_type":"company"})");
  // Canonical UUID text (twice: listed once), number, another UUID form, digits as text.
  put(EntityType::Person, kP1,
      R"({"name":"Ada","organization_id":")" + std::string(kAcme) + R"(","tag_ids":[")" +
          std::string(kTag) + R"(",")" + std::string(kTag) + R"("],"importance":"5","is_starred":1})");
  put(EntityType::Person, kP2, R"({"name":"Bob","importance":4,"is_starred":true,"tag_ids":[)" + tag_number() + "]}");
  put(EntityType::Person, kP3, R"({"name":"Cid","tag_ids":[")" + upper_braced(kTag) + R"("]})");
  put(EntityType::Person, kP4, R"({"name":"Dan","tag_ids":[")" + tag_number() + R"("]})");
  put(EntityType::Person, kP5, R"({"name":"Eve","tag_ids":[")" + std::string(kLonely) + R"("]})");

  Result<TagProfile> profile = get_tag_profile(number(kTag), state);
  ASSERT_TRUE(profile.ok()) << profile.error().message;
  std::vector<std::string> people;
  for (const TaggedPerson& p : profile->people) people.push_back(p.name);
  EXPECT_EQ(people, (std::vector<std::string>{"Ada", "Bob", "Cid"}));
  const TaggedPerson& ada = profile->people[0];
  // Ada stores importance as the text "5" and `is_starred` as 1. The profile shows 3 and false, so
  // neither value is taken as given.
  EXPECT_EQ(ada.importance, 3);
  EXPECT_FALSE(ada.is_starred);
  // Ada's `organization_id` is UUID text, yet it comes back as Acme's number together with a
  // filled brief.
  EXPECT_EQ(ada.organization_id, number(kAcme));
  // The person's organization is shown, not left empty.
  ASSERT_TRUE(ada.organization.has_value());
  EXPECT_EQ(*ada.organization,
            (OrganizationBrief{number(kAcme), "Acme", "company", std::nullopt, std::nullopt}));
  EXPECT_EQ(profile->people[1].importance, 4);
  EXPECT_TRUE(profile->people[1].is_starred);
  // Bob names no organization, so the brief is absent rather than empty.
  EXPECT_EQ(profile->people[1].organization, std::nullopt);
  EXPECT_EQ(profile->stats.people_count, 3);
}

// Acme carries the tag by number, so it appears. Plan lists the number twice and still appears
// once. ByUuid and the second relationship name the tag by UUID text, which only persons may do,
// so both are left out.
TEST_F(TagProfileTest, ProjectsOrganizationsAndRelationshipsMatchByNumber) {
  put(EntityType::Tag, kTag, R"({"name":"vip"})");
  const std::string n = tag_number();
  const std::string acme(kAcme);
  put(EntityType::Organization, kAcme, R"({"name":"Acme","tag_ids":[)" + n + "]}");
  put(EntityType::Person, kP1, R"({"name":"Ada","title":"CEO","organization_id":")" + acme + R"("})");
  put(EntityType::Person, kP2, R"({"name":"Bob","organization_id":)" + std::to_string(number(kAcme)) + "}");
  put(EntityType::Project, kJ1,
      R"({"name":"Plan","status":"active","tag_ids":[)" + n + "," + n +
          R"(],"people":[{},{},{}],"organizations":[{"organization_id":")" + acme + R"("}]})");
  put(EntityType::Project, kJ2, R"({"name":"ByUuid","tag_ids":[")" + std::string(kTag) + R"("]})");
  put(EntityType::Project, kJ3, R"({"name":"Other","organizations":[{"organization_id":")" + upper_braced(kAcme) + R"("}]})");
  put(EntityType::Relationship, kR1,
      R"({"source_person_id":")" + std::string(kP5) + R"(","target_person_id":")" +
          std::string(kP1) + R"(","tag_ids":[)" + n + "]}");
  put(EntityType::Relationship, kR2, R"({"relation_type":"x","tag_ids":[")" + std::string(kTag) + R"("]})");

  Result<TagProfile> profile = get_tag_profile(number(kTag), state);
  ASSERT_TRUE(profile.ok()) << profile.error().message;
  ASSERT_EQ(profile->projects.size(), 1u);
  EXPECT_EQ(profile->projects[0].name, "Plan");
  // Plan has three people entries and one organization entry, and with no priority stored it
  // reports 3.
  EXPECT_EQ(profile->projects[0].people_count, 3);
  EXPECT_EQ(profile->projects[0].organization_count, 1);
  EXPECT_EQ(profile->projects[0].priority, 3);
  ASSERT_EQ(profile->organizations.size(), 1u);
  // Both persons, and both projects that name Acme in any UUID form.
  EXPECT_EQ(profile->organizations[0],
            (OrganizationSummary{number(kAcme), "Acme", std::nullopt, std::nullopt, std::nullopt, 2, 2}));
  ASSERT_EQ(profile->relationships.size(), 1u);
  const RelationshipSummary& link = profile->relationships[0];
  // The source person `kP5` is never stored, so it resolves to nothing, while the target resolves
  // to Ada with her title.
  EXPECT_EQ(link.source_person, std::nullopt);
  EXPECT_EQ(link.target_person, (PersonTitleRef{number(kP1), "Ada", "CEO"}));
  // With neither field stored, strength reports 3 and the relation type reports "".
  EXPECT_EQ(link.strength, 3);
  EXPECT_EQ(link.relation_type, "");
  EXPECT_EQ(profile->stats.project_count, 1);
  EXPECT_EQ(profile->stats.organization_count, 1);
  EXPECT_EQ(profile->stats.relationship_count, 1);
}

// The clock is pinned to a fixed instant in a zero-offset zone. The coffee meeting falls before
// that instant and after Ada's stored value, so it becomes Ada's last contact and also supplies
// Bob's, who has none stored. Cid's only interaction lies after the instant, so Cid keeps the
// stored value.
TEST_F(TagProfileTest, PersonsShowTheirDerivedLastContact) {
  const ScopedLocalTime clock(Timestamp::parse_rfc3339("2024-05-10T12:00:00Z").value(),
                              LocalZone::fixed(0));
  put(EntityType::Tag, kTag, R"({"name":"vip"})");
  const std::string tagged = R"("tag_ids":[")" + std::string(kTag) + R"("])";
  put(EntityType::Person, kP1, R"({"name":"Ada","last_contact_at":"2024-01-01T00:00:00+00:00",)" + tagged + "}");
  put(EntityType::Person, kP2, "{\"name\":\"Bob\"," + tagged + "}");
  put(EntityType::Person, kP3, R"({"name":"Cid","last_contact_at":"2024-04-01T00:00:00+00:00",)" + tagged + "}");
  // Ada and Bob were met after their stored value; the meeting to come does not count yet.
  put(EntityType::Interaction, kJ1,
      R"({"title":"coffee","occurred_at":"2024-05-02T09:00:00+00:00","people":[{"person_id":")" +
          std::string(kP1) + R"("},{"person_id":")" + std::string(kP2) + R"("}]})");
  put(EntityType::Interaction, kJ2,
      R"({"title":"later","occurred_at":"2024-06-01T09:00:00+00:00","people":[{"person_id":")" +
          std::string(kP3) + R"("}]})");

  Result<TagProfile> profile = get_tag_profile(number(kTag), state);
  ASSERT_TRUE(profile.ok()) << profile.error().message;
  ASSERT_EQ(profile->people.size(), 3u);
  EXPECT_EQ(profile->people[0].last_contact_at, "2024-05-02T09:00:00+00:00");
  EXPECT_EQ(profile->people[1].last_contact_at, "2024-05-02T09:00:00+00:00");
  EXPECT_EQ(profile->people[2].last_contact_at, "2024-04-01T00:00:00+00:00");
}

// A tag id never stored and a tag removed by a successful `delete_tag` both fail with the same
// internal message.
TEST_F(TagProfileTest, AMissingOrDeletedTagIsNotFound) {
  put(EntityType::Tag, kTag, R"({"name":"vip"})");
  put(EntityType::Person, kP1, R"({"name":"Ada","tag_ids":[")" + std::string(kTag) + R"("]})");
  EXPECT_EQ(failure_of(get_tag_profile(number(kLonely), state).error()), internal("标签不存在。"));
  ASSERT_TRUE(delete_tag(number(kTag), state).ok());
  EXPECT_EQ(failure_of(get_tag_profile(number(kTag), state).error()), internal("标签不存在。"));
}

}  // namespace
}  // namespace quillory
