/*
 * Checks the state's start values, the order the cache path needs, the poisoning rules of its
 * slots and the exclusive activation lock. Each test builds its own AppState or slot, so no test
 * shares state with another.
 */
#include "state/app_state.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/uuid.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

TEST(AppStateTest, EveryStartHasItsOwnDeviceId) {
  AppState first;
  AppState second;
  EXPECT_TRUE(Uuid::parse_canonical(first.device_id()).ok());
  // Two states built in one process must draw different random ids.
  EXPECT_NE(first.device_id(), second.device_id());
  EXPECT_FALSE(first.workspace().is_workspace_connected());
}

TEST(AppStateTest, CachePathMustBeStoredFirst) {
  AppState state;
  Result<std::filesystem::path, std::string> unset = state.cache_db_path();
  ASSERT_FALSE(unset.ok());
  EXPECT_EQ(unset.error(), "应用缓存目录尚未初始化。");
  state.set_cache_db_path(std::filesystem::path("/data") / kCacheDbFileName);
  Result<std::filesystem::path, std::string> set = state.cache_db_path();
  ASSERT_TRUE(set.ok());
  // kCacheDbFileName joined under /data comes back exactly as stored, as a copy.
  EXPECT_EQ(set->string(), "/data/workspace-cache.sqlite3");
}

}  // namespace
}  // namespace quillory

namespace quillory {
namespace {

TEST(GuardedSlotTest, AHolderThatThrowsPoisonsTheSlotForGood) {
  GuardedSlot<std::string> slot;
  EXPECT_TRUE(slot.store(std::string("kept")));
  EXPECT_EQ(slot.copy(), "kept");
  // The throwing holder makes with return false and sets the poisoned flag. The value "kept" stays
  // inside but can no longer be reached.
  EXPECT_FALSE(slot.with([](std::optional<std::string>&) { throw std::runtime_error("holder failed"); }));
  EXPECT_TRUE(slot.poisoned());
  // Reads see nothing, writes are dropped, and work is not run again.
  EXPECT_FALSE(slot.copy());
  EXPECT_FALSE(slot.take());
  EXPECT_FALSE(slot.store(std::string("new")));
  bool ran = false;
  EXPECT_FALSE(slot.with([&](std::optional<std::string>&) { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(AppStateTest, LastErrorAndSelection) {
  AppState state;
  EXPECT_FALSE(state.last_error());
  EXPECT_FALSE(state.selected_workspace_path());
  state.set_last_error(std::string("无法读取仓库选择配置：x"));
  EXPECT_EQ(state.last_error(), "无法读取仓库选择配置：x");
  state.set_last_error(std::nullopt);
  EXPECT_FALSE(state.last_error());

  state.set_last_error(std::string("before"));
  // Poisoning through the raw slot also silences the AppState wrappers, so the later "after" is
  // dropped and never read back.
  state.last_error_slot().with([](auto&) { throw std::runtime_error("holder failed"); });
  EXPECT_FALSE(state.last_error());
  state.set_last_error(std::string("after"));
  EXPECT_FALSE(state.last_error());
}

TEST(AppStateTest, ActivationLockIsExclusive) {
  AppState state;
  std::unique_lock held = state.activation_lock();
  // While held owns the mutex, the try-lock form returns a lock that owns nothing instead of
  // blocking.
  EXPECT_FALSE(state.activation_lock(std::try_to_lock).owns_lock());
  held.unlock();
  EXPECT_TRUE(state.activation_lock(std::try_to_lock).owns_lock());
}

}  // namespace
}  // namespace quillory
