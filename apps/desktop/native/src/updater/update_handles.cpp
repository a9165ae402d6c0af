/*
 * Keeps the page's numbered handles in one map under one mutex; each entry is either an update or
 * a package owned by an update. Each add takes the next value of a single counter, so an update
 * and a package never share a number and released numbers are not reused. The update and its
 * package point at each other. release_locked is where those links are undone, so removals go
 * through it.
 */
#include "updater/update_handles.h"

namespace quillory {

uint64_t UpdateHandles::add_update(OfferedUpdate update) {
  // The shared_ptr is built before the lock is taken, which keeps the move out of the locked
  // section.
  auto held = std::make_shared<const OfferedUpdate>(std::move(update));
  std::lock_guard lock(mutex_);
  const uint64_t rid = next_rid_++;
  entries_.emplace(rid, UpdateEntry{std::move(held), std::nullopt});
  return rid;
}

UpdateHandles::Update UpdateHandles::update(uint64_t rid) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(rid);
  if (found == entries_.end()) return nullptr;
  const auto* entry = std::get_if<UpdateEntry>(&found->second);
  // A number that names a package rather than an update also yields null.
  return entry != nullptr ? entry->update : nullptr;
}

std::optional<uint64_t> UpdateHandles::add_package(uint64_t update_rid, Package package) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(update_rid);
  if (found == entries_.end() || !std::holds_alternative<UpdateEntry>(found->second)) {
    return std::nullopt;
  }
  // An update holds at most one package, so a second download drops the first package's entry and
  // that package's number stops working.
  if (auto previous = std::get<UpdateEntry>(found->second).package) release_locked(*previous);
  const uint64_t rid = next_rid_++;
  entries_.emplace(rid, PackageEntry{std::move(package), update_rid});
  // Links the update to its new package; package_of, forget_package and release depend on this
  // link matching the package's owner.
  std::get<UpdateEntry>(entries_.at(update_rid)).package = rid;
  return rid;
}

UpdateHandles::Package UpdateHandles::package_of(uint64_t update_rid, uint64_t package_rid) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(package_rid);
  if (found == entries_.end()) return nullptr;
  const auto* entry = std::get_if<PackageEntry>(&found->second);
  // Checking the owner stops a package number from being used together with another update's
  // number.
  return entry != nullptr && entry->owner == update_rid ? entry->package : nullptr;
}

void UpdateHandles::forget_package(uint64_t update_rid, uint64_t package_rid) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(package_rid);
  if (found == entries_.end()) return;
  const auto* entry = std::get_if<PackageEntry>(&found->second);
  if (entry == nullptr || entry->owner != update_rid) return;
  release_locked(package_rid);
}

bool UpdateHandles::release(uint64_t rid) {
  std::lock_guard lock(mutex_);
  if (entries_.find(rid) == entries_.end()) return false;
  release_locked(rid);
  return true;
}

size_t UpdateHandles::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void UpdateHandles::release_locked(uint64_t rid) {
  auto found = entries_.find(rid);
  if (found == entries_.end()) return;
  // Releasing an update also erases its package entry; a caller still holding that package's
  // shared_ptr keeps the package itself alive.
  if (auto* update = std::get_if<UpdateEntry>(&found->second)) {
    if (update->package) entries_.erase(*update->package);
  } else {
    const uint64_t owner = std::get<PackageEntry>(found->second).owner;
    auto owner_entry = entries_.find(owner);
    if (owner_entry != entries_.end()) {
      if (auto* update_entry = std::get_if<UpdateEntry>(&owner_entry->second)) {
        // Clears the owner's link only while it still points at this package.
        if (update_entry->package == rid) update_entry->package.reset();
      }
    }
  }
  entries_.erase(rid);
}

}  // namespace quillory
