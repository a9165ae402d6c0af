#include "linux/desktop/pick_answer.h"

namespace quillory {

void PickAnswer::choose(std::vector<std::string> paths) {
  if (paths.empty()) {
    chosen_.reset();
  } else {
    chosen_ = std::move(paths);
  }
}

void PickAnswer::give() {
  // Let go of first: whatever `done` does, this answer is given once.
  PickDone done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(chosen_));
  chosen_.reset();
}

}  // namespace quillory
