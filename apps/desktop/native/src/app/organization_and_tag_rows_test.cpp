/*
 * Drives the organization, tag, relationship type, relationship and owner profile commands through
 * run_command with the real command_table, and checks their exact JSON answers. The fixture's call
 * parses the argument text, runs it against the fixture's state and fails the test when no answer
 * comes back. resolved also requires a resolved answer. The single test checks empty lists, then
 * creations, then error objects for ids that name no record, and finally an argument error for a
 * missing key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_table.h"
#include "dispatch/dispatcher.h"
#include "json/reader.h"
#include "records/command_test_support.h"

namespace quillory {
namespace {

// The rows of organizations, tags, relationship types, relationships and the owner
// profile reach their bodies through the real table, arguments decoded by their keys.
class OrganizationAndTagRowsTest : public command_test::CommandTest {
 protected:
  InvokeAnswer call(std::string_view name, std::string_view arguments) {
    // The .value() relies on every argument text here being well-formed JSON.
    std::optional<InvokeAnswer> answer =
        run_command(command_table(), name,
                    InvokeArguments(json::parse_json_value(arguments).value()), &state);
    EXPECT_TRUE(answer.has_value()) << name;
    // An empty InvokeAnswer lets the later expectations run and report, rather than stopping on a
    // missing answer.
    return answer.value_or(InvokeAnswer{});
  }
  std::string resolved(std::string_view name, std::string_view arguments) {
    InvokeAnswer answer = call(name, arguments);
    EXPECT_TRUE(answer.is_resolved()) << name << " " << answer.json;
    return answer.json;
  }
};

TEST_F(OrganizationAndTagRowsTest, EveryRowReachesItsBody) {
  // List commands given an empty or null query answer a page with limit 50 and offset 0.
  // list_relationships, called with no query at all, answers limit 0 instead.
  const std::string empty_page = R"({"items":[],"total":0,"limit":50,"offset":0})";
  EXPECT_EQ(resolved("list_organizations", "{}"), empty_page);
  EXPECT_EQ(resolved("list_organizations", R"({"query":null})"), empty_page);
  EXPECT_EQ(resolved("list_tags", R"({"query":{}})"), empty_page);
  EXPECT_EQ(resolved("list_relationship_types", R"({"query":{}})"), empty_page);
  EXPECT_EQ(resolved("list_relationships", "{}"), R"({"items":[],"total":0,"limit":0,"offset":0})");
  EXPECT_EQ(resolved("list_person_relationships", R"({"personId":5})"), "[]");
  // The owner profile answers before any update: id 0, name 我, every other field null.
  EXPECT_EQ(resolved("get_owner_profile", "{}"),
            R"({"id":0,"name":"我","avatar":null,"title":null,"bio":null,"city":null,"phone":null,"email":null})");

  const std::string org = resolved("create_organization", R"({"payload":{"name":"Acme","type":"公司"}})");
  EXPECT_NE(org.find(R"("type":"公司")"), std::string::npos) << org;
  // The array payload is decoded by position as name, color and description. The null color comes
  // back as #6366f1.
  const std::string tag = resolved("create_tag", R"({"payload":["vip",null,"d"]})");
  EXPECT_NE(tag.find(R"("color":"#6366f1","description":"d")"), std::string::npos) << tag;
  resolved("create_relationship_type", R"({"payload":{"name":"同事","sort_order":1}})");
  resolved("update_owner_profile", R"({"payload":{"city":"杭州"}})");

  // The bodies' own failures are error objects with the texts of the commands.
  const std::vector<std::pair<std::string_view, std::string_view>> missing = {
      {"get_organization", "组织不存在。"},       {"get_organization_profile", "组织不存在。"},
      {"delete_organization", "组织不存在。"},    {"delete_tag", "标签不存在。"},
      {"get_tag_profile", "标签不存在。"},        {"delete_relationship", "关系不存在或已被删除。"},
      {"delete_relationship_type", "关系类型不存在或已被删除。"},
  };
  // Id 1 names no record in this state, so each command's body fails with code internal, its own
  // message and retryable false.
  for (const auto& [name, message] : missing) {
    InvokeAnswer answer = call(name, R"({"id":1})");
    EXPECT_FALSE(answer.is_resolved());
    EXPECT_EQ(answer.json, R"({"code":"internal","message":")" + std::string(message) +
                               R"(","retryable":false})")
        << name;
  }
  // Person 1 does not exist, so the check on the source person fails first.
  InvokeAnswer source = call("create_relationship",
                             R"({"payload":{"source_person_id":1,"target_person_id":2,"relation_type":"x"}})");
  EXPECT_EQ(source.json, R"({"code":"internal","message":"源人物不存在。","retryable":false})");
  // Argument errors come before the body.
  InvokeAnswer no_query = call("list_tags", "{}");
  // list_tags requires the query key, unlike list_organizations. Its failure is a bare JSON string
  // rather than an error object.
  EXPECT_EQ(no_query.json, R"("invalid args `query` for command `list_tags`: command list_tags missing required key query")");
}

}  // namespace
}  // namespace quillory
