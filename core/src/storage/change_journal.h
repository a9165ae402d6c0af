#pragma once

// The paths below a workspace root that changed since someone last asked, gathered from
// the folder watcher's events and from the program's own writes, so that a snapshot kept
// in memory reads again only those. Safe from any thread.
//
// A path is relative to the root: an entity folder ("people"), a file in it
// ("people/<id>.md"), or the same below "system/tombstones". When the watcher cannot
// vouch for having seen every change (it polls, its event queue overflowed, the root went
// away), it says so, and the reader then looks at everything.

#include <mutex>
#include <set>
#include <string>

namespace quillory {

class ChangeJournal {
 public:
  struct Drained {
    // Look at everything: some change may have gone unseen.
    bool everything = false;
    std::set<std::string> paths;
  };

  void mark(std::string relative);
  void mark_all();
  // Whether events are arriving at all. Until the watcher says they are, and from the
  // moment it says they stopped, every drain answers `everything`.
  void set_complete(bool complete);
  bool complete() const;

  // What changed since the last drain, and forgets it.
  Drained drain();

 private:
  mutable std::mutex mutex_;
  bool complete_ = false;
  bool everything_ = true;
  std::set<std::string> paths_;
};

}  // namespace quillory
