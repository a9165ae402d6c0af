#include "state/app_state.h"

#include <gtest/gtest.h>

#include "base/uuid.h"

namespace quillory {
namespace {

TEST(AppStateTest, EveryStartHasItsOwnDeviceId) {
  AppState first;
  AppState second;
  EXPECT_TRUE(Uuid::parse_canonical(first.device_id()).ok());
  EXPECT_NE(first.device_id(), second.device_id());
  EXPECT_FALSE(first.session().is_workspace_connected());
}

TEST(AppStateTest, CachePathMustBeStoredFirst) {
  AppState state;
  Result<std::filesystem::path, std::string> unset = state.cache_db_path();
  ASSERT_FALSE(unset.ok());
  EXPECT_EQ(unset.error(), "应用缓存目录尚未初始化。");
  state.set_cache_db_path(std::filesystem::path("/data") / kCacheDbFileName);
  Result<std::filesystem::path, std::string> set = state.cache_db_path();
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set->string(), "/data/workspace-cache.sqlite3");
}

}  // namespace
}  // namespace quillory
