#pragma once

// The program's own file chooser, for folders or files: its title and its buttons in the
// page's language. A chooser of the desktop's (a portal) would speak the desktop's language
// instead, whatever the page's.

#include <gtk/gtk.h>

#include <string>

#include "linux/desktop/pick_answer.h"
#include "linux/desktop/window_texts.h"

namespace quillory {

struct PickRequest {
  bool directory = true;
  bool multiple = false;
  std::string title;         // empty: a default title
  std::string default_path;  // empty: the chooser's own choice
  UiLanguage language = UiLanguage::Chinese;  // of the default title and the buttons
  GtkFileFilter* filter = nullptr;  // none: every file; the chooser takes a reference
};

// `done` gets the chosen paths, or nothing when the user cancelled or the chooser went with
// its window. Runs on the main thread; `done` is called later, once.
void pick_paths(GtkWindow* parent, const PickRequest& request, PickDone done);

}  // namespace quillory
