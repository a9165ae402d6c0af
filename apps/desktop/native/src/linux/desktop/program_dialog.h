#pragma once

// A message of the program's own: a dialog modal to the main window, titled with the
// program's name in the page's language, with the given text and buttons. It is shown at
// once and answers through GtkDialog's "response"; the caller destroys it.

#include <gtk/gtk.h>

#include <initializer_list>
#include <utility>

#include "linux/desktop/window_texts.h"

namespace quillory {

struct DialogButton {
  WindowText label;
  GtkResponseType response;
};

struct DialogContent {
  GtkMessageType type = GTK_MESSAGE_QUESTION;
  const char* text = "";
  const char* secondary = nullptr;  // none when null
  const char* title = nullptr;      // the program's name when null
};

// The button whose response is `preferred` takes Enter.
GtkWidget* show_program_dialog(GtkWindow* parent, UiLanguage language, const DialogContent& content,
                               std::initializer_list<DialogButton> buttons, GtkResponseType preferred);

}  // namespace quillory
