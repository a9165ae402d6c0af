/*
 * Pins the exact JSON text that to_json_text produces for the two result envelopes: key order,
 * null data, default values, and when operation_id appears.
 */
#include "shapes/envelope_writers.h"

#include <gtest/gtest.h>

#include "shapes/briefs.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

// A fixed operation id, so the expected text can be built by concatenation.
constexpr std::string_view kOperation = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

// A default MutationResult writes persistence as "committed" and leaves out the operation_id key
// altogether, since that field is omitted when it holds none.
TEST(EnvelopeWritersTest, CommittedWriteHasNoOperationId) {
  MutationResult<NamedRef> result;
  result.data = NamedRef{7, "n"};
  EXPECT_EQ(to_json_text(result),
            R"({"data":{"id":7,"name":"n"},"persistence":"committed","warnings":[]})");
}

TEST(EnvelopeWritersTest, QueuedWriteCarriesTheOperationIdBeforeTheWarnings) {
  MutationResult<NamedRef> result;
  result.data = NamedRef{7, "n"};
  result.persistence = Persistence::PendingWorkspace;
  result.operation_id = std::string(kOperation);
  // The non-ASCII message is expected verbatim in the output, not as escapes.
  result.warnings.push_back({"workspace_write_pending", "已保存在本机，将在 Workspace 恢复可写后自动重试。"});
  EXPECT_EQ(to_json_text(result),
            R"({"data":{"id":7,"name":"n"},"persistence":"pending_workspace","operation_id":")" +
                std::string(kOperation) +
                R"(","warnings":[{"code":"workspace_write_pending","message":"已保存在本机，将在 Workspace 恢复可写后自动重试。"}]})");
}

TEST(EnvelopeWritersTest, DeleteAnswersNullData) {
  // NoData with no data set writes data as null, because the shape marks data optional.
  EXPECT_EQ(to_json_text(MutationResult<NoData>{}),
            R"({"data":null,"persistence":"committed","warnings":[]})");
}

TEST(EnvelopeWritersTest, PageKeyOrder) {
  Page<OrganizationBrief> page;
  // The defaults show here: total 0, limit 50, offset 0.
  EXPECT_EQ(to_json_text(page), R"({"items":[],"total":0,"limit":50,"offset":0})");
  // Unset optional members of an item are written as null keys, not left out.
  page.items.push_back(OrganizationBrief{1, "o", std::nullopt, std::nullopt, std::nullopt});
  page.total = 12;
  page.limit = 1;
  page.offset = 3;
  EXPECT_EQ(to_json_text(page),
            R"({"items":[{"id":1,"name":"o","type":null,"industry":null,"region":null}],)"
            R"("total":12,"limit":1,"offset":3})");
}

}  // namespace
}  // namespace quillory
