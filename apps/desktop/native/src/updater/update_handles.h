#pragma once

// The page's handles of updater resources: an offered update, and the verified package
// downloaded for it. The page names them by number and releases them when it is done.
// Releasing an update releases its package with it. A step that is running keeps what it
// uses alive by holding its own reference, so a release in the middle of a download or an
// install takes effect only when that step ends. Safe from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "updater/update_feed.h"
#include "updater/updater.h"

namespace quillory {

class UpdateHandles {
 public:
  using Update = std::shared_ptr<const OfferedUpdate>;
  using Package = std::shared_ptr<const VerifiedPackage>;

  uint64_t add_update(OfferedUpdate update);
  Update update(uint64_t rid) const;

  // Gives the update its package, releasing one it had before; none when the update has
  // been released meanwhile.
  std::optional<uint64_t> add_package(uint64_t update_rid, Package package);
  // The package, if it is the one that the update holds.
  Package package_of(uint64_t update_rid, uint64_t package_rid) const;
  // The update no longer holds a package once it has been installed.
  void forget_package(uint64_t update_rid, uint64_t package_rid);

  // False when the number names nothing (never did, or already released).
  bool release(uint64_t rid);
  size_t size() const;

 private:
  struct UpdateEntry {
    Update update;
    std::optional<uint64_t> package;
  };
  struct PackageEntry {
    Package package;
    uint64_t owner = 0;
  };
  using Entry = std::variant<UpdateEntry, PackageEntry>;

  void release_locked(uint64_t rid);

  mutable std::mutex mutex_;
  std::map<uint64_t, Entry> entries_;
  uint64_t next_rid_ = 1;
};

}  // namespace quillory
