#include "storage/change_journal.h"

#include <utility>

namespace quillory {

void ChangeJournal::mark(std::string relative) {
  std::lock_guard lock(mutex_);
  if (everything_) return;
  paths_.insert(std::move(relative));
}

void ChangeJournal::mark_all() {
  std::lock_guard lock(mutex_);
  everything_ = true;
  paths_.clear();
}

void ChangeJournal::set_complete(bool complete) {
  std::lock_guard lock(mutex_);
  if (complete_ == complete) return;
  complete_ = complete;
  // Whatever happened while nobody was listening, or from now on, is unknown.
  everything_ = true;
  paths_.clear();
}

bool ChangeJournal::complete() const {
  std::lock_guard lock(mutex_);
  return complete_;
}

ChangeJournal::Drained ChangeJournal::drain() {
  std::lock_guard lock(mutex_);
  Drained out;
  out.everything = everything_ || !complete_;
  if (!out.everything) out.paths.swap(paths_);
  paths_.clear();
  everything_ = false;
  return out;
}

}  // namespace quillory
