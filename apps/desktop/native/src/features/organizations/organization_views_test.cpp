/*
 * Golden tests that fix the key order and fallback values of the organization view, summary and
 * profile JSON, using one well-formed organization record and one with broken fields. The profile
 * tests also check that the stats equal the lengths of the lists passed in.
 */
#include "features/organizations/organization_views.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::stored_record;

// The trailing numbers are the ids the goldens below expect for these UUIDs.
constexpr std::string_view kOrg = "7c9e6679-7425-40de-944b-e07fc1f90ae7";  // 8556921126994142
constexpr std::string_view kProject = "3d813cbb-47fb-42ba-91df-831e1593ac29";  // 348250040910522

// The type is stored under "organization_type" but must come out as "type".
const EntityDocument kFull = stored_record("organization", kOrg, R"({
  "name":"羽笺科技","organization_type":"公司","industry":"软件","region":"上海","address":"路 1 号",
  "website":"https://example.org/a","notes":"n","created_at":"2024-01-01T00:00:00+00:00"})");
// Each field is broken in a different way: an empty text, a number, null, an array, a numeric
// created_at, and no name, address or notes at all.
const EntityDocument kBroken = stored_record(
    "organization", kOrg, R"({"organization_type":"","industry":5,"region":null,"website":[],"created_at":7})");

TEST(OrganizationViewsTest, ViewKeyOrderGoldens) {
  EXPECT_EQ(to_json_text(build_organization_view(kFull)),
            R"({"id":8556921126994142,"name":"羽笺科技","type":"公司","industry":"软件",)"
            R"("region":"上海","address":"路 1 号","website":"https://example.org/a","notes":"n",)"
            R"("created_at":"2024-01-01T00:00:00+00:00","updated_at":"2024-05-01T08:30:00+00:00"})");
  EXPECT_EQ(to_json_text(build_organization_view(kBroken)),
            R"({"id":8556921126994142,"name":"","type":null,"industry":null,"region":null,)"
            R"("address":null,"website":null,"notes":null,"created_at":"",)"
            R"("updated_at":"2024-05-01T08:30:00+00:00"})");
}

TEST(OrganizationViewsTest, SummaryKeyOrderGoldens) {
  // The counts pass straight through, even for the broken record.
  EXPECT_EQ(to_json_text(build_organization_summary(kFull, 0, 0)),
            R"({"id":8556921126994142,"name":"羽笺科技","type":"公司","industry":"软件",)"
            R"("region":"上海","people_count":0,"project_count":0})");
  EXPECT_EQ(to_json_text(build_organization_summary(kBroken, 2, 1)),
            R"({"id":8556921126994142,"name":"","type":null,"industry":null,"region":null,)"
            R"("people_count":2,"project_count":1})");
}

TEST(OrganizationViewsTest, ProfileCountsItsLists) {
  // Empty lists are written as [] with zero stats, not as null.
  const OrganizationProfile empty = build_organization_profile(kBroken, {}, {});
  EXPECT_EQ(to_json_text(empty),
            R"({"organization":)" + to_json_text(build_organization_view(kBroken)) +
                R"(,"people":[],"projects":[],"stats":{"people_count":0,"project_count":0}})");
  const ProjectBrief project =
      build_profile_project_brief(stored_record("project", kProject, R"({"name":"p"})"));
  // A project without a status gets "" rather than null.
  EXPECT_EQ(to_json_text(project), R"({"id":348250040910522,"name":"p","status":""})");
  // Two persons and one project must give people_count 2 and project_count 1. A null avatar is
  // written as null.
  const OrganizationProfile full = build_organization_profile(
      kFull, {PersonBrief{1, "a", std::nullopt}, PersonBrief{2, "b", "x"}}, {project});
  EXPECT_EQ(to_json_text(full),
            R"({"organization":)" + to_json_text(build_organization_view(kFull)) +
                R"(,"people":[{"id":1,"name":"a","avatar":null},{"id":2,"name":"b","avatar":"x"}],)"
                R"("projects":[{"id":348250040910522,"name":"p","status":""}],)"
                R"("stats":{"people_count":2,"project_count":1}})");
}

}  // namespace
}  // namespace quillory
