#pragma once

// The answer of one of the program's choosers, given exactly once whatever way the chooser
// goes: the paths its response chose, else none, as a cancel does; also when the chooser goes
// without a response, destroyed with its window while it was open. Without GTK: the chooser's
// widget holds one and lets it go with itself.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillory {

using ChosenPaths = std::optional<std::vector<std::string>>;
// Gets the chosen paths, or nothing when the user cancelled.
using PickDone = std::function<void(ChosenPaths)>;

class PickAnswer {
 public:
  explicit PickAnswer(PickDone done) : done_(std::move(done)) {}
  // Gives the answer, when it has not been given.
  ~PickAnswer() { give(); }
  PickAnswer(const PickAnswer&) = delete;
  PickAnswer& operator=(const PickAnswer&) = delete;

  // What the chooser's response chose, answered when the chooser goes; no path is a cancel.
  void choose(std::vector<std::string> paths);
  bool chosen() const { return chosen_.has_value(); }
  // Answers now: the chosen paths, else a cancel. Later calls do nothing.
  void give();

 private:
  PickDone done_;
  ChosenPaths chosen_;
};

}  // namespace quillory
