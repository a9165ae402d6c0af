#pragma once

// The desktop's own file chooser (a portal where there is one), for folders or files.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "linux/desktop/window_texts.h"

namespace quillory {

struct PickRequest {
  bool directory = true;
  bool multiple = false;
  std::string title;         // empty: a default title
  std::string default_path;  // empty: the chooser's own choice
  UiLanguage language = UiLanguage::Chinese;  // of the default title and the buttons
};

// `done` gets the chosen paths, or nothing when the user cancelled. Runs on the main
// thread; `done` is called later, once.
using PickDone = std::function<void(std::optional<std::vector<std::string>>)>;
void pick_paths(GtkWindow* parent, const PickRequest& request, PickDone done);

}  // namespace quillory
