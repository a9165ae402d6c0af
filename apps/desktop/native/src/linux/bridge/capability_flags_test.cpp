/*
 * Checks that the flags serialise compactly, with contacts written before desktop in sorted order.
 */
#include "linux/bridge/capability_flags.h"

#include <gtest/gtest.h>

#include "json/writer.h"

namespace quillory {
namespace {

TEST(CapabilityFlagsTest, SerialisesWithSortedKeys) {
  EXPECT_EQ(json::to_compact(capability_flags()), R"({"contacts":false,"desktop":true})");
}

}  // namespace
}  // namespace quillory
